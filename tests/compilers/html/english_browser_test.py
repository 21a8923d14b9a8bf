#!/usr/bin/python3
"""The page of compile-html run in English, in headless Chromium: its
buttons, names, offer to continue and end texts in English, none of the
kit's Finnish texts anywhere in it, and its own engine, with the English
texts, let run by its policy (no Content Security Policy message).

    english_browser_test.py BIN_DIR SOURCE_DIR LOCALES

LOCALES is the build's folder of locales (LOCPATH), which holds
en_US.UTF-8."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import browser_test as kit

BIN_DIR = SOURCE_DIR = LOCALES = None


def unescape(quoted):
    """The text of a .po string: its C escapes undone."""
    out, i = "", 0
    while i < len(quoted):
        if quoted[i] == "\\" and i + 1 < len(quoted):
            i += 1
            out += {"n": "\n", "t": "\t"}.get(quoted[i], quoted[i])
        else:
            out += quoted[i]
        i += 1
    return out


def finnish_texts():
    """The kit's Finnish texts of po/en.po (at least 6 characters, other
    than their English)."""
    entries, current, field = [], None, None
    with open(os.path.join(SOURCE_DIR, "po", "en.po"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("msgid "):
                current = {"msgid": "", "msgstr": ""}
                entries.append(current)
                field = "msgid"
            elif line.startswith("msgstr ") and current is not None:
                field = "msgstr"
            elif not line.startswith('"'):
                field = None
                continue
            if field:
                quoted = line[line.index('"') + 1:line.rindex('"')]
                current[field] += unescape(quoted)
    texts = []
    for e in entries:
        trimmed = e["msgid"].strip(" \n")
        if len(trimmed) >= 6 and e["msgid"] != e["msgstr"]:
            texts.append(trimmed)
    return texts


def write_game(directory):
    """GAME: place 0 (A into the cave, the space bar to the missing place
    7), place 1 (A the end, B back); the answers with keys A, space, C-J."""
    places = {
        0: (["You stand at the mouth of a cave."], [("Go into the cave.", "1"), ("Knock on the door.", "7")]),
        1: (["It is dark and damp in the cave."], [("Light the torch.", "999"), ("Go back out.", "0")]),
    }
    for number, (description, choices) in places.items():
        with open(os.path.join(directory, "GAME.%d" % number), "wb") as f:
            f.write(kit.place_file(description, choices))
    answers = ["suurin=9", "erotin=)", "rullaus=E", "reunamerkki=*", "komentonapit=A CDEFGHIJ", "värit=E"]
    with open(os.path.join(directory, "GAME.vastaukset"), "wb") as f:
        f.write("".join(line + "\r\n" for line in answers).encode("cp437"))
    english = dict(os.environ, LOCPATH=LOCALES, LC_ALL="", LC_MESSAGES="", LANGUAGE="", LANG="en_US.UTF-8")
    subprocess.run([os.path.join(BIN_DIR, "compile-html"), "--again", "GAME"], cwd=directory, env=english,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True, timeout=30)
    return os.path.join(directory, "GAME.html")


# Every text of the page as it stands now, shown or hidden, with the names
# of its regions and buttons.
ALL_TEXTS = ("return [document.documentElement.lang, document.body.textContent]"
             ".concat(Array.from(document.querySelectorAll('[aria-label]'), (e) => e.getAttribute('aria-label')))"
             ".join('\\n')")


class EnglishPage(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tarinakone-html-en-")
        self.page = write_game(self.dir)
        self.browser = kit.start_browser(1000, 800)
        self.browser.get("file://" + self.page)
        self.assertTrue(self.browser.execute_script("return window.tarinakoneReady === true"))
        self.seen = []

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.dir)

    def press(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def look(self):
        self.seen.append(self.browser.execute_script(ALL_TEXTS))

    def text(self, element_id):
        return self.browser.find_element(By.ID, element_id).get_attribute("textContent")

    def test_the_english_page_plays_in_english_under_its_policy(self):
        b = self.browser
        self.assertEqual(b.execute_script("return document.documentElement.lang"), "en")
        self.assertEqual(self.text("view"), "Show the reading view")
        self.assertEqual(self.text("contrast"), "High contrast")
        self.assertEqual(b.find_element(By.ID, "screen").get_attribute("aria-label"), "Game screen")
        self.assertIn("Space Knock on the door.", self.text("keys"))
        self.look()

        # Into the cave and to the end.
        self.press("a")
        self.assertEqual(kit.screen_rows(b)[0], "It is dark and damp in the cave.")
        self.press("a")
        status = b.find_element(By.ID, "status")
        self.assertTrue(status.is_displayed())
        self.assertEqual(" ".join(status.text.split()), "The game has ended. Start over (or press Enter)")
        self.look()

        # Enter starts over; the space bar knocks on the door of no place.
        self.press(Keys.ENTER)
        self.assertFalse(status.is_displayed())
        self.press(Keys.SPACE)
        self.assertTrue(status.is_displayed())
        self.assertEqual(self.text("status-text"), "The game cannot go on: place 7 is not in the game.")
        self.look()

        # A reload offers to continue where the player left off.
        self.press(Keys.ENTER)
        self.press("a")
        b.refresh()
        offer = b.find_element(By.ID, "resume")
        self.assertTrue(offer.is_displayed())
        self.assertEqual(self.text("resume-text"), "Continue where you left off (place 1)?")
        self.assertEqual([self.text("continue"), self.text("fresh")], ["Continue", "Start over"])
        self.look()
        b.find_element(By.ID, "continue").click()
        self.assertEqual(kit.screen_rows(b)[0], "It is dark and damp in the cave.")

        # The reading view, and its way back.
        b.find_element(By.ID, "view").click()
        self.assertEqual(self.text("view"), "Show the 80\u00d725 screen")
        self.assertIn("It is dark and damp in the cave.", self.text("reader-text"))
        self.look()

        self.assertEqual(kit.policy_errors(b), [], "the English engine passes the page's policy")
        finnish = finnish_texts()
        self.assertGreater(len(finnish), 10)
        for texts in self.seen:
            self.assertEqual([t for t in finnish if t in texts], [], texts)


if __name__ == "__main__":
    BIN_DIR, SOURCE_DIR, LOCALES = sys.argv[1], sys.argv[2], sys.argv[3]
    kit.BIN_DIR, kit.SOURCE_DIR = BIN_DIR, SOURCE_DIR
    unittest.main(argv=[sys.argv[0], "-v"])
