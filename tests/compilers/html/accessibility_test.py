#!/usr/bin/python3
"""The pages of the real compile-html audited by axe-core (pinned in
tests/npm, installed by scripts/install-npm-packages) in headless Chromium
against the WCAG 2.1 A and AA rules: the playing screen, the reading view
and the end screen of the sample game find no violation, compiled in
Finnish and in English. The author's own
colours can break one rule, the contrast of text: the page cannot change
them without changing the game, so the player has the high-contrast
choice, with which that rule holds too.

    accessibility_test.py BIN_DIR SOURCE_DIR AXE_JS"""

import os
import shutil
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

import browser_test

AXE_JS = None
WCAG_21_A_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]


def audit(browser):
    """The rules that the page breaks: {rule id: [the first targets]}."""
    if not browser.execute_script("return typeof axe === 'object'"):
        with open(AXE_JS, encoding="utf-8") as f:
            browser.execute_script(f.read())
    result = browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})"
        ".then((r) => done(r.violations.map((v) => [v.id, v.nodes.slice(0, 3).map((n) => n.target.join(' '))])),"
        "      (e) => done([['axe failed', [String(e)]]]));", WCAG_21_A_AA)
    return dict((rule, targets) for rule, targets in result)


# The lowest contrast ratio of written text on the screen, from the
# colours that the browser shows (blinking text counts as shown).
LOWEST_CELL_CONTRAST = """
const luminance = (colour) => {
    const [r, g, b] = colour.match(/\\d+/g).slice(0, 3).map((v) => {
        const c = v / 255;
        return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
document.getElementById('screen').classList.remove('blink-off');
let lowest = 21;
for (const cell of document.querySelectorAll('#screen .row > span')) {
    if (cell.textContent.trim() === '') continue;
    const style = getComputedStyle(cell);
    const [a, b] = [luminance(style.color), luminance(style.backgroundColor)];
    lowest = Math.min(lowest, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05));
}
return lowest;
"""


class Audit(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tarinakone-axe-")
        browser_test.copy_examples(self.dir)
        self.browser = browser_test.start_browser(1000, 800)
        self.browser.set_script_timeout(60)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.dir)

    def test_playing_screen_reading_view_and_end_screen(self):
        self.audit_the_game(browser_test.compile_page(self.dir, "LUOLA", browser_test.LUOLA_KEYS))

    def test_the_page_compiled_in_english_too(self):
        english = dict(os.environ, LC_ALL="", LC_MESSAGES="", LANGUAGE="", LANG="en_US.UTF-8")
        page = browser_test.compile_page(self.dir, "LUOLA", "xLUOLA\r9\r)\rNABCDEFGHIJN", english)
        with open(page, encoding="utf-8") as f:
            self.assertIn('<html lang="en">', f.read())
        self.audit_the_game(page)

    def audit_the_game(self, page):
        b = self.browser
        b.get("file://" + page)
        self.assertEqual(audit(b), {}, "the playing screen")
        self.assertGreaterEqual(b.execute_script(LOWEST_CELL_CONTRAST), 4.5)
        b.find_element(By.ID, "view").click()
        self.assertTrue(b.find_element(By.ID, "reader").is_displayed())
        self.assertEqual(audit(b), {}, "the reading view")
        ActionChains(b).send_keys("b").perform()
        self.assertTrue(b.find_element(By.ID, "status").is_displayed())
        self.assertEqual(audit(b), {}, "the end in the reading view")
        b.find_element(By.ID, "view").click()
        self.assertEqual(audit(b), {}, "the end on the screen")

    def test_the_authors_dim_colours_break_only_contrast_and_the_players_choice_mends_it(self):
        # Colour editor: rows 1-15 dark grey on black (as in the screenshot
        # test of browser_test.py, "9" takes the next foreground and "2" the
        # next row).
        colours = ("9" "2") * 15 + "Q"
        b = self.browser
        b.get("file://" + browser_test.compile_page(self.dir, "LUOLA", "xLUOLA\r9\r)\rK*\rABCDEFGHIJK" + colours))
        cells = b.execute_script("return tarinakoneScreen()")
        self.assertEqual((cells[0][0]["fg"], cells[0][0]["bg"]), (8, 0), "the game's own colours are on")
        self.assertEqual(list(audit(b)), ["color-contrast"])
        self.assertLess(b.execute_script(LOWEST_CELL_CONTRAST), 4.5)
        b.find_element(By.ID, "contrast").click()
        self.assertEqual(b.find_element(By.ID, "contrast").get_attribute("aria-pressed"), "true")
        self.assertEqual(audit(b), {})
        self.assertGreaterEqual(b.execute_script(LOWEST_CELL_CONTRAST), 4.5)


if __name__ == "__main__":
    browser_test.BIN_DIR, browser_test.SOURCE_DIR, AXE_JS = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=[sys.argv[0], "-v"])
