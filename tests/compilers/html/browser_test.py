#!/usr/bin/python3
"""The pages of the real compile-html in headless Chromium (Selenium and
chromium-driver): hostile texts stay text, the keys of the browser reach
the game as the Pascal program reads them and the browser's own keys stay
the browser's, a phone gets the reading view and buttons for the keys of
the current place, a reload offers to continue, the page's policy blocks
any other script, its zip plays, and the first screen of the sample game
draws as the stored picture shows it.

    browser_test.py BIN_DIR SOURCE_DIR [--update]

--update writes the stored picture and the README's screenshot anew
instead of comparing."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

BIN_DIR = SOURCE_DIR = None
UPDATE = False
HERE = os.path.dirname(os.path.abspath(__file__))
STORED_SCREEN = os.path.join(HERE, "luola_first_screen.png")


def place_file(description, choices):
    """The 35 lines of a place file in code page 437; choices are
    (text, target) pairs."""
    lines = list(description) + [""] * (15 - len(description))
    lines += [c for c, _ in choices] + [""] * (10 - len(choices))
    lines += [t for _, t in choices] + ["0"] * (10 - len(choices))
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def compile_page(directory, project, keys, environment=None):
    """Runs compile-html in `directory` with `keys` (answers from the
    banner's key on) piped in, in the environment's language (the test's
    own when None); gives the page's path."""
    subprocess.run([os.path.join(BIN_DIR, "compile-html")], cwd=directory, input=keys.encode("utf-8"),
                   stdout=subprocess.DEVNULL, check=True, timeout=30, env=environment)
    return os.path.join(directory, project + ".html")


def start_browser(width, height, phone=False):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        raise RuntimeError("chromium and chromedriver are needed (scripts/install-packages)")
    options = Options()
    options.binary_location = chromium
    for argument in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--hide-scrollbars", "--force-device-scale-factor=1",
                     "--window-size=%d,%d" % (width, height),
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="tarinakone-chromium-")]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 13) Mobile"})
    return webdriver.Chrome(options=options, service=Service(driver))


def copy_examples(directory):
    for name in os.listdir(os.path.join(SOURCE_DIR, "examples")):
        shutil.copy(os.path.join(SOURCE_DIR, "examples", name), directory)


LUOLA_KEYS = "xLUOLA\r9\r)\rEABCDEFGHIJE"
LUOLA_FIRST_ROW = "Heräät kylmältä kiveltä vuoren juurelta."
LUOLA_CAVE_ROW = "Luolassa on pimeää ja kosteaa. Jalkasi osuu johonkin puiseen:"


def policy_errors(browser):
    return [e["message"] for e in browser.get_log("browser") if "Content Security Policy" in e["message"]]


def screen_rows(browser):
    return ["".join(cell["ch"] for cell in row).rstrip() for row in browser.execute_script("return tarinakoneScreen()")]


def read_png(data):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6) and body[12] == 0, "plain 8-bit RGB(A) only"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(b for i, b in enumerate(line) if i % step < 3))
        previous = line
    return width, height, rows


class Browser(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tarinakone-html-")
        self.browser = start_browser(1000, 800)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.dir)

    def open(self, page):
        self.browser.get("file://" + page)
        self.assertTrue(self.browser.execute_script("return window.tarinakoneReady === true"))

    def press(self, *keys):
        for key in keys:
            ActionChains(self.browser).send_keys(key).perform()

    def test_hostile_texts_show_as_text_and_no_script_runs(self):
        project = 'pe"li&<b>'
        hostile = "</script><script>alert(1)</script>"
        with open(os.path.join(self.dir, project + ".0"), "wb") as f:
            f.write(place_file([hostile, "<!-- \\ \"x\" 'y' &amp; \u00e4"],
                               [("<img src=x onerror=alert(2)>", "999")]))
        page = compile_page(self.dir, project, "x" + project + "\r0\r\"&</script>\rEABCDEFGHIJE")
        self.open(page)
        with self.assertRaises(NoAlertPresentException):
            self.browser.switch_to.alert.text
        self.assertEqual(self.browser.title, project)
        self.assertEqual(len(self.browser.find_elements(By.TAG_NAME, "script")), 2)
        self.assertEqual(self.browser.find_elements(By.TAG_NAME, "img"), [])
        self.assertEqual(self.browser.find_elements(By.TAG_NAME, "b"), [])
        self.assertFalse(self.browser.find_element(By.CSS_SELECTOR, "#keys button").is_displayed(),
                         "no buttons without a touch screen")
        rows = screen_rows(self.browser)
        # Apostrophes show as double quotes, as in the Pascal game.
        self.assertEqual(rows[:5], [hostile, "<!-- \\ \"x\" \"y\" &amp; \u00e4", "", "",
                                    "A\"&</script>  <img src=x onerror=alert(2)>"])
        live = self.browser.find_element(By.ID, "place-text")
        self.assertEqual(live.get_attribute("aria-live"), "polite")
        self.assertIn(hostile, live.get_attribute("textContent"))

        self.press("a")
        status = self.browser.find_element(By.ID, "status")
        self.assertTrue(status.is_displayed())
        self.assertIn("Peli päättyi", status.text)
        self.press(Keys.ENTER)
        self.assertFalse(status.is_displayed())
        self.assertEqual(screen_rows(self.browser)[0], hostile)

    def test_extended_keys_give_zero_and_their_scan_code(self):
        # Command keys F1 (0, 59), Up (0, 72) and A-F. Place 1 tests 0, ";",
        # 0 and "H": the scan code left by an extended key picks there.
        places = {
            0: (["Alku"], [("eteen", "1")]),
            1: (["Risteys"], [("takaisin", "0"), ("puolipiste", "2"), ("nolla", "0"), ("hoo", "3")]),
            2: (["Paikka kaksi"], [("alkuun", "0")]),
            3: (["Paikka kolme"], [("alkuun", "0")]),
        }
        for number, (description, choices) in places.items():
            with open(os.path.join(self.dir, "PELI.%d" % number), "wb") as f:
                f.write(place_file(description, choices))
        page = compile_page(self.dir, "PELI", "xPELI\r5\r)\rE\x1bOP\x1b[AABCDEFE")
        self.open(page)
        cells = self.browser.execute_script("return tarinakoneScreen()")
        self.assertEqual((len(cells), {len(row) for row in cells}), (25, {80}))
        self.assertEqual(cells[0][0], {"ch": "A", "fg": 7, "bg": 0, "blink": False})
        self.press(Keys.F1)
        self.assertEqual(screen_rows(self.browser)[0], "Paikka kaksi")
        self.press(Keys.F1)  # 0 matches choice 1 of place 2; 59 is no choice of place 0
        self.assertEqual(screen_rows(self.browser)[0], "Alku")
        self.press(Keys.ARROW_UP)
        self.assertEqual(screen_rows(self.browser)[0], "Paikka kolme")
        self.press("x", Keys.F1)  # no choice of place 3; 0 leads to place 0, which 59 leaves as it is
        self.assertEqual(screen_rows(self.browser)[0], "Alku")


class BrowserKeysAndResume(unittest.TestCase):
    """The sample game on a desktop browser: what stays the browser's, the
    offer to continue after a reload, the screen's size at the end."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tarinakone-html-")
        copy_examples(self.dir)
        self.page = compile_page(self.dir, "LUOLA", LUOLA_KEYS)
        self.browser = start_browser(1000, 800)
        self.browser.get("file://" + self.page)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.dir)

    def press(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def test_the_page_takes_only_the_games_keys(self):
        b = self.browser
        self.assertEqual(policy_errors(b), [], "the page's own script and style pass its policy")
        # A listener after the page's own one sees whether the page took the key.
        b.execute_script("window.taken = []; window.addEventListener('keydown',"
                         " (e) => taken.push([e.key, e.ctrlKey, e.altKey, e.defaultPrevented]));")
        for chord in [(Keys.F5,), (Keys.F12,), (Keys.F11,), (Keys.CONTROL, "r"), (Keys.CONTROL, "f"), (Keys.CONTROL, "a"),
                      (Keys.ALT, Keys.ARROW_LEFT), (Keys.META, "a")]:
            chain = ActionChains(b)
            for modifier in chord[:-1]:
                chain.key_down(modifier)
            chain.send_keys(chord[-1])
            for modifier in chord[:-1]:
                chain.key_up(modifier)
            chain.perform()
        self.press("x")  # no choice here: the game reads it, the browser keeps it
        self.press("a")  # a choice: the page takes it
        taken = [t for t in b.execute_script("return taken") if t[0] not in ("Control", "Alt", "Meta")]
        self.assertEqual([t[3] for t in taken], [False] * 9 + [True], taken)
        self.assertEqual(screen_rows(b)[0], LUOLA_CAVE_ROW)

        # Tab leaves the screen, and the game does not see it.
        self.assertEqual(b.execute_script("return document.activeElement.id"), "screen")
        self.press(Keys.TAB)
        self.assertNotEqual(b.execute_script("return document.activeElement.id"), "screen")
        self.assertEqual(screen_rows(b)[0], LUOLA_CAVE_ROW)
        # Back into the page, the focus shows: a ring on the button before
        # the screen, then on the screen.
        b.find_element(By.ID, "screen").click()
        ActionChains(b).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        ring = "const s = getComputedStyle(document.activeElement);" \
               "return [document.activeElement.id, s.outlineStyle, parseFloat(s.outlineWidth)];"
        self.assertEqual(b.execute_script(ring), ["contrast", "solid", 3])
        self.press(Keys.TAB)
        self.assertEqual(b.execute_script(ring), ["screen", "solid", 3])

        # The reload (F5 is left to the browser above; headless Chromium has
        # no keys of its own, so the driver reloads) offers to continue at
        # place 1.
        b.refresh()
        offer = b.find_element(By.ID, "resume")
        self.assertTrue(offer.is_displayed())
        self.assertIn("paikka 1", offer.text)
        self.assertEqual(screen_rows(b)[0], LUOLA_FIRST_ROW)
        b.find_element(By.ID, "continue").click()
        self.assertFalse(offer.is_displayed())
        self.assertEqual(screen_rows(b)[0], LUOLA_CAVE_ROW)
        self.press("a")
        self.assertNotEqual(screen_rows(b)[0], LUOLA_CAVE_ROW)

    def test_start_over_and_a_key_decline_the_offer_and_the_end_forgets_the_place(self):
        b = self.browser
        self.press("a")
        b.refresh()
        b.find_element(By.ID, "fresh").click()
        self.assertFalse(b.find_element(By.ID, "resume").is_displayed())
        self.assertEqual(screen_rows(b)[0], LUOLA_FIRST_ROW)
        b.refresh()
        self.assertFalse(b.find_element(By.ID, "resume").is_displayed(), "starting over forgot the place")
        self.press("a")
        b.refresh()
        self.assertTrue(b.find_element(By.ID, "resume").is_displayed())
        self.press("b")  # home to bed: the game ends, without the offer taken
        self.assertFalse(b.find_element(By.ID, "resume").is_displayed())
        b.refresh()
        self.assertFalse(b.find_element(By.ID, "resume").is_displayed(), "an ended game is not offered")

    def test_the_screen_keeps_its_size_when_the_end_bar_appears(self):
        b = self.browser
        screen = b.find_element(By.ID, "screen")
        before = screen.rect
        self.press("b")
        self.assertTrue(b.find_element(By.ID, "status").is_displayed())
        self.assertEqual(screen.rect, before)

    def test_an_injected_script_is_blocked_by_the_policy(self):
        with open(self.page, encoding="utf-8") as f:
            text = f.read()
        copy = os.path.join(self.dir, "copy.html")
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace("<body>", "<body><script>document.title = 'murrettu';</script>"
                                 "<style>body { display: none; }</style>", 1))
        self.browser.get("file://" + copy)
        self.assertEqual(self.browser.title, "LUOLA")
        self.assertTrue(self.browser.find_element(By.ID, "screen").is_displayed())
        self.assertTrue(self.browser.execute_script("return window.tarinakoneReady === true"))
        errors = policy_errors(self.browser)
        self.assertTrue(any("script" in e for e in errors) and any("style" in e for e in errors), errors)


class Phone(unittest.TestCase):
    def test_buttons_for_the_keys_of_the_current_place(self):
        directory = tempfile.mkdtemp(prefix="tarinakone-html-")
        browser = start_browser(412, 800, phone=True)
        try:
            for name in os.listdir(os.path.join(SOURCE_DIR, "examples")):
                shutil.copy(os.path.join(SOURCE_DIR, "examples", name), directory)
            browser.get("file://" + compile_page(directory, "LUOLA", "xLUOLA\r9\r)\rEABCDEFGHIJE"))
            buttons = browser.find_elements(By.CSS_SELECTOR, "#keys button")
            self.assertEqual([b.text for b in buttons], ["A Mene luolaan.", "B Palaa kotiin nukkumaan."])
            self.assertTrue(all(b.is_displayed() for b in buttons))
            screen = browser.find_element(By.ID, "screen")
            self.assertLessEqual(screen.size["width"], 412, "the screen fits the phone's width")
            buttons[0].click()
            self.assertEqual(screen_rows(browser)[0], "Luolassa on pimeää ja kosteaa. Jalkasi osuu johonkin puiseen:")
            self.assertEqual([b.text for b in browser.find_elements(By.CSS_SELECTOR, "#keys button")],
                             ["A Sytytä soihtu tulitikulla.", "B Palaa luolan suulle."])
        finally:
            browser.quit()
            shutil.rmtree(directory)

    def test_an_upright_phone_reads_the_place_as_flowing_text(self):
        directory = tempfile.mkdtemp(prefix="tarinakone-html-")
        browser = start_browser(390, 844, phone=True)
        try:
            copy_examples(directory)
            browser.get("file://" + compile_page(directory, "LUOLA", LUOLA_KEYS))
            reader = browser.find_element(By.ID, "reader")
            self.assertTrue(reader.is_displayed())
            self.assertFalse(browser.find_element(By.ID, "screen").is_displayed())
            paragraphs = [p.text for p in reader.find_elements(By.TAG_NAME, "p")]
            self.assertEqual(paragraphs[0], LUOLA_FIRST_ROW + " Edessäsi aukeaa musta luolan suu, ja sieltä kuuluu "
                             "vesipisaroiden tasainen tippuminen.")
            sizes = browser.execute_script(
                "return [...document.querySelectorAll('#reader p, #keys button, #bar button')]"
                ".map((e) => parseFloat(getComputedStyle(e).fontSize))")
            self.assertGreaterEqual(min(sizes), 12, sizes)
            self.assertLessEqual(reader.size["width"], 390)
            browser.find_element(By.CSS_SELECTOR, "#keys button").click()
            self.assertTrue(reader.find_element(By.TAG_NAME, "p").text.startswith(LUOLA_CAVE_ROW + " se on vanha"))
            # Switched to the 80x25 screen, the game is where it was.
            browser.find_element(By.ID, "view").click()
            self.assertFalse(reader.is_displayed())
            screen = browser.find_element(By.ID, "screen")
            self.assertTrue(screen.is_displayed())
            self.assertLessEqual(screen.size["width"], 390)
            self.assertEqual(screen_rows(browser)[0], LUOLA_CAVE_ROW)
        finally:
            browser.quit()
            shutil.rmtree(directory)


class Published(unittest.TestCase):
    def test_the_zip_of_a_project_in_a_folder_plays_as_index_html(self):
        directory = tempfile.mkdtemp(prefix="tarinakone-html-")
        browser = start_browser(1000, 800)
        try:
            os.mkdir(os.path.join(directory, "pelit"))
            copy_examples(os.path.join(directory, "pelit"))
            compile_page(directory, "pelit/LUOLA", LUOLA_KEYS.replace("LUOLA", "pelit/LUOLA"))
            unpacked = os.path.join(directory, "julkaisu")
            with zipfile.ZipFile(os.path.join(directory, "pelit", "LUOLA.zip")) as archive:
                self.assertEqual(archive.namelist(), ["index.html"])
                archive.extractall(unpacked)
            browser.get("file://" + os.path.join(unpacked, "index.html"))
            self.assertEqual(browser.title, "LUOLA")
            self.assertEqual(screen_rows(browser)[0], LUOLA_FIRST_ROW)
            ActionChains(browser).send_keys("a").perform()
            self.assertEqual(screen_rows(browser)[0], LUOLA_CAVE_ROW)
        finally:
            browser.quit()
            shutil.rmtree(directory)


class Screenshot(unittest.TestCase):
    """The first screen of the sample game, with scrolling and colours."""

    # Colour editor: rows 1-15 yellow on blue, the frame white on blue, the
    # key labels light red and the choice texts light cyan, on blue.
    COLOURS = ("9999999" "3" "2") * 15 + "99999999" "3" "2" + "99999" "3" "2" + ("99999" "2") * 9 + ("9999" "2") * 10

    def test_first_screen_draws_as_stored(self):
        directory = tempfile.mkdtemp(prefix="tarinakone-html-")
        try:
            for name in os.listdir(os.path.join(SOURCE_DIR, "examples")):
                shutil.copy(os.path.join(SOURCE_DIR, "examples", name), directory)
            page = compile_page(directory, "LUOLA", "xLUOLA\r9\r)\rK=\rABCDEFGHIJK" + self.COLOURS + "Q")
            # A page of 816x628 pixels: the bar above the screen and the end
            # bar's room below it leave cells of 10x20.
            browser = start_browser(816, 771)
            try:
                browser.get("file://" + page)
                browser.execute_script(
                    "const s = document.createElement('style');"
                    "s.textContent = '*, *::after { animation: none !important; }';"
                    "document.head.appendChild(s);")
                shot = browser.find_element(By.ID, "screen").screenshot_as_png
                if UPDATE:
                    with open(STORED_SCREEN, "wb") as f:
                        f.write(shot)
                    ActionChains(browser).send_keys("a").perform()
                    ActionChains(browser).send_keys("a").perform()
                    os.makedirs(os.path.join(SOURCE_DIR, "docs"), exist_ok=True)
                    browser.save_screenshot(os.path.join(SOURCE_DIR, "docs", "luola-selaimessa.png"))
                    return
            finally:
                browser.quit()
        finally:
            shutil.rmtree(directory)
        with open(STORED_SCREEN, "rb") as f:
            stored = read_png(f.read())
        taken = read_png(shot)
        self.assertEqual(taken[:2], stored[:2], "size of the screen in pixels")
        differing = 0
        for a, b in zip(taken[2], stored[2]):
            for i in range(0, len(a), 3):
                if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 64:
                    differing += 1
        share = differing / (stored[0] * stored[1])
        self.assertLess(share, 0.02, "%.2f %% of the pixels differ" % (100 * share))
        # Not a blank picture: the blue of the place and the yellow text are there.
        colours = {row[i:i + 3] for row in taken[2] for i in range(0, len(row), 3)}
        self.assertIn(b"\x00\x00\xaa", colours)
        self.assertIn(b"\xff\xff\x55", colours)


if __name__ == "__main__":
    BIN_DIR, SOURCE_DIR = sys.argv[1], sys.argv[2]
    UPDATE = "--update" in sys.argv[3:]
    unittest.main(argv=[sys.argv[0], "-v"])
