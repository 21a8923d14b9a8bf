#!/usr/bin/python3
"""A long Twee story imported by the real twee, compiled by the real
compile-html and played in headless Chromium (Selenium and chromium-driver)
from its first passage around the archipelago to its end: each place shows
its imported text, the long passage its fifteen lines, and the end passage
ends the game.

    page_test.py BIN_DIR TESTS_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

BIN_DIR = TESTS_DIR = None

# The islands in the order of the story's "Jatka saarelle" links.
ISLANDS = ["Kallio", "Ulkosaari", "Majakka", "Hylky", "Lokkiluoto", "Kaislikko", "Satama", "Kirkkosaari", "Riutta",
           "Tervaluoto", "Hiekkaranta", "Kalamaja", "Pappila", "Vanha laituri", "Myrskyluoto", "Sumusalmi",
           "Kuusikko", "Kivikko", "Luola", "Rauniot", "Aarrekammio", "Lähde", "Savusauna", "Tuulimylly",
           "Kapteenin talo", "Hylkeenkari"]


def screen_rows(browser):
    return ["".join(cell["ch"] for cell in row).rstrip() for row in browser.execute_script("return tarinakoneScreen()")]


class ImportedStory(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tarinakone-twee-page-")
        story = os.path.join(TESTS_DIR, "fixtures", "suuri-tarina.twee")
        imported = subprocess.run([os.path.join(BIN_DIR, "twee"), "import", story, "SAARI"], cwd=self.dir,
                                  capture_output=True, timeout=30)
        self.assertEqual(imported.returncode, 1, imported.stderr)  # the listing names what was lost
        subprocess.run([os.path.join(BIN_DIR, "compile-html")], cwd=self.dir,
                       input=b"xSAARI\r31\r)\rEABCDEFGHIJE", stdout=subprocess.DEVNULL, check=True, timeout=30)
        self.browser = browser_test.start_browser(1000, 800)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.dir)

    def press(self, key):
        ActionChains(self.browser).send_keys(key).perform()

    def test_the_page_plays_from_the_first_passage_to_the_end(self):
        self.browser.get("file://" + os.path.join(self.dir, "SAARI.html"))
        self.assertTrue(self.browser.execute_script("return window.tarinakoneReady === true"))
        rows = screen_rows(self.browser)
        self.assertEqual(rows[0], "Seisot vanhalla laiturilla. Edessäsi aukeaa saaristo - kaksikymmentä saarta, ja")
        choices = [row for row in rows if row[1:4] == ")  "]
        self.assertEqual(len(choices), 10, rows)  # the eleventh and later links were left out
        self.assertEqual(choices[0], "A)  Soua saarelle Kallio")
        self.assertEqual(choices[9], "J)  Soua saarelle Tervaluoto")

        self.press("a")
        for island in ISLANDS:
            rows = screen_rows(self.browser)
            self.assertTrue(rows[0].startswith("Saari " + island + ".") or island == "Majakka" or
                            island == "Hylky" or island == "Kalamaja", (island, rows))
            if island == "Majakka":
                self.assertTrue(rows[0].startswith("Majakanvartijan päiväkirja kertoo: Päivä 1:"), rows)
                self.assertTrue(rows[14].endswith("lokkia."), rows)  # the fifteenth line, the last kept
            if island == "Hylky":
                self.assertTrue(rows[0].startswith("Hylyn kyljessä lukee nimi: Argo - ja alla kyrillisin kirjaimin: "
                                                   "«Nadezhda»."), rows)
            if island == "Kalamaja":
                self.assertEqual(rows[0], "Kalastaja sanoo: \"Täällä ei käy ketään.\" Hän myy savusiikaa hintaan 5 EUR"
                                          " (viisi")
            self.press("a")  # on to the next island
        rows = screen_rows(self.browser)
        self.assertEqual(rows[0], "Olet kiertänyt koko saariston. Tarina päättyy tähän.")
        self.assertIn("A)  Loppu.", rows)
        self.press("a")
        status = self.browser.find_element(By.ID, "status")
        self.assertTrue(status.is_displayed())
        self.assertIn("Peli päättyi", status.text)


if __name__ == "__main__":
    BIN_DIR, TESTS_DIR = sys.argv[1], sys.argv[2]
    # Headless Chromium as the page's own tests start it.
    sys.path.insert(0, os.path.join(TESTS_DIR, "..", "compilers", "html"))
    import browser_test
    unittest.main(argv=[sys.argv[0], "-v"])
