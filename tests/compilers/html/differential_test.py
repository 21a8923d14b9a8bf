#!/usr/bin/env python3
"""The web page against the Pascal game, screen by screen.

For the worked examples and for random projects with random settings
(hostile texts included), the same place files and the same answers go to
compile-pascal and to compile-html. The .pas is compiled with `fpc -Mtp`
and played in an 80x25 tmux pane; the page is played in headless Chromium.
Both get the same keys, and after every key their screens are compared cell
by cell: character, foreground and background (and blink). The foreground
and blink of a blank cell are not compared: they cannot be seen, and a
terminal does not keep them. `tmux capture-pane` ends each row at its last
written cell; the background of the cleared cells after it comes from the
pane's output replayed in a terminal model (pyte), which is checked against
tmux on every cell that tmux gives. A walk may end on a choice into a
place that was not compiled: the page then says why the game cannot go on
below its screen, and the Pascal game writes the same words on a line of
its own and ends with exit status 0; the rest of its screen is the page's
(scrolled when the words did not fit below the cursor).

    differential_test.py --bin-dir build/bin --source-dir . [--seed N]
                         [--games N] [--keep]

Exit status 0 when every screen agreed, 1 on a mismatch or a failure (a
missing tool too: fpc, tmux, Chromium, its driver, Selenium and pyte come
with `scripts/install-packages build test`), 77 (a skip for CTest) when
compile-html is not built.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

SKIP = 77
COLUMNS, ROWS = 80, 25


# ---- Code page 437 ---------------------------------------------------------

def load_cp437(source_dir):
    """The glyph of every code page 437 byte, from the kit's one table."""
    text = open(os.path.join(source_dir, "common", "cp437.h"), encoding="utf-8").read()
    body = text.split("Cp437ToUnicode[256] = {", 1)[1].split("};", 1)[0]
    table = [chr(int(h, 16)) for h in re.findall(r"0x([0-9A-Fa-f]{4})", body)]
    assert len(table) == 256, "the code page 437 table has 256 entries"
    return table


BYTE_OF = {}     # character on the screen -> code page 437 byte (printable ones)


def cp437(text):
    """UTF-8 text as code page 437 bytes; control characters stay as they are."""
    out = bytearray()
    for c in text:
        if ord(c) < 32 or ord(c) == 127:
            out.append(ord(c))
        else:
            out.append(BYTE_OF[c])
    return bytes(out)


# ---- Keys ------------------------------------------------------------------

class Key:
    """One key press: how compile-* reads it on piped input, how tmux sends it,
    how Selenium types it, and the bytes the game's readkey gives."""

    def __init__(self, name, answer, tmux, browser, codes):
        self.name, self.answer, self.tmux, self.browser, self.codes = name, answer, tmux, browser, codes

    def __repr__(self):
        return self.name


def make_keys():
    from selenium.webdriver.common.keys import Keys
    keys = {}
    characters = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                  "!#%&()*+,-./:;<=>?@[]^_{|}~\"'\\$`äöåÄÖÅé")
    for c in characters:
        keys[c] = Key(repr(c), c, ["-H"] + ["%02x" % b for b in c.encode("utf-8")], c, [BYTE_OF[c]])
    keys["Space"] = Key("Space", " ", ["Space"], " ", [32])
    keys["Enter"] = Key("Enter", "\r", ["Enter"], Keys.ENTER, [13])
    keys["BSpace"] = Key("Backspace", "\x7f", ["BSpace"], Keys.BACKSPACE, [8])
    keys["Escape"] = Key("Escape", None, ["Escape"], Keys.ESCAPE, [27])
    # Tab and F5 are left out: the page leaves them to the browser (focus,
    # reload).
    extended = [("F1", "\x1bOP", Keys.F1, 59), ("F2", "\x1bOQ", Keys.F2, 60),
                ("F10", "\x1b[21~", Keys.F10, 68), ("Up", "\x1b[A", Keys.UP, 72), ("Down", "\x1b[B", Keys.DOWN, 80),
                ("Left", "\x1b[D", Keys.LEFT, 75), ("Right", "\x1b[C", Keys.RIGHT, 77),
                ("Home", "\x1b[H", Keys.HOME, 71), ("End", "\x1b[F", Keys.END, 79),
                ("PageUp", "\x1b[5~", Keys.PAGE_UP, 73), ("PageDown", "\x1b[6~", Keys.PAGE_DOWN, 81),
                ("IC", "\x1b[2~", Keys.INSERT, 82), ("DC", "\x1b[3~", Keys.DELETE, 83)]
    for name, answer, browser, scan in extended:
        keys[name] = Key(name, answer, [name], browser, [0, scan])
    return keys


# ---- Projects --------------------------------------------------------------

class Game:
    def __init__(self, name, project, places, highest, separator, scrolling, frame, command_keys, colour_keys):
        self.name = name
        self.project = project
        self.places = places            # number -> (15 description lines, 10 choices, 10 targets), bytes
        self.highest = highest
        self.separator = separator      # UTF-8 text
        self.scrolling = scrolling
        self.frame = frame              # one character (UTF-8), or "" for Enter alone
        self.command_keys = command_keys  # Keys; an extended key fills two slots
        self.colour_keys = colour_keys  # None: no colours; else the editor's keys before Q
        self.walk = []                  # the keys of the play

    def answers(self):
        text = "x" + self.project + "\r" + str(self.highest) + "\r" + self.separator + "\r"
        text += ("K" + self.frame + "\r") if self.scrolling else "E"
        text += "".join(k.answer for k in self.command_keys)
        text += ("K" + self.colour_keys + "Q") if self.colour_keys is not None else "E"
        return text.encode("utf-8")

    def key_slots(self):
        """The ten command key bytes as the game tests them."""
        slots = []
        for k in self.command_keys:
            slots.extend(k.codes)
        return slots[:10]

    def settings_text(self):
        return ("separator %r, %s, keys %s, %s" %
                (self.separator, ("scrolling, frame %r" % self.frame) if self.scrolling else "clearing",
                 self.command_keys, "colours %r" % self.colour_keys if self.colour_keys is not None else "no colours"))


def place_file(description, choices, targets):
    lines = list(description) + list(choices) + list(targets)
    assert len(lines) == 35
    return b"".join(line + b"\r\n" for line in lines)


def make_place(description, choices):
    """Description lines and (choice, target) pairs as UTF-8; padded to 15/10 slots."""
    d = [cp437(t) for t in description] + [b""] * (15 - len(description))
    c = [cp437(t) for t, _ in choices] + [b""] * (10 - len(choices))
    t = [target.encode() for _, target in choices] + [b"0"] * (10 - len(choices))
    return d, c, t


def upcase(b):
    return b - 32 if 97 <= b <= 122 else b


def parse_target(text):
    """A target line as the compilers read it: blanks ahead of a decimal
    number are skipped, no number is place 0, a number outside 0-999 the
    end."""
    m = re.match(rb" *(-?[0-9]+)$", text)
    n = int(m.group(1)) if m else 0
    return n if 0 <= n <= 999 else 999


def in_game(game, place):
    """Whether `place` was compiled: a place file up to the highest number."""
    return place in game.places and place <= game.highest


def stuck_words(place):
    return "Peli ei pääse jatkumaan: paikkaa %d ei ole pelissä." % place


def step(game, place, code):
    """The next place number after readkey gives `code` at `place`."""
    _, choices, targets = game.places[place]
    keys = game.key_slots()
    nxt = place
    for i in range(10):
        if not choices[i]:
            break
        if upcase(code) == upcase(keys[i]):
            nxt = parse_target(targets[i])
    return nxt


def key_for_code(keys, code):
    """A key whose press gives `code` first."""
    for k in keys.values():
        if k.codes[0] == code or (len(k.codes) == 1 and upcase(k.codes[0]) == upcase(code)):
            return k
    return None


def plan_walk(game, keys, rng, length):
    """Keys that mostly take a tested choice of the place on view, now and
    then one that matches none; stops at the end of the game or at a place
    that is not in it."""
    place = 0
    pending = []
    walk = []
    pool = list(keys.values())
    while len(walk) < length:
        _, choices, _ = game.places[place]
        first_empty = next((i for i in range(10) if not choices[i]), 10)
        tested = game.key_slots()[:first_empty]
        key = None
        if tested and rng.random() < 0.8:
            key = key_for_code(keys, rng.choice(tested))
        if key is None:
            key = rng.choice(pool)
        walk.append(key)
        pending.extend(key.codes)
        while pending:
            place = step(game, place, pending.pop(0))
            if place == 999 or not in_game(game, place):
                game.walk = walk
                return
    game.walk = walk


WORDS = ["Olet", "luolan", "suulla.", "Sisältä", "kuuluu", "ääniä.", "Lohikäärme", "nukkuu", "kultakasalla",
         "ÅÄÖ", "pimeää", "käytävä", "vesi", "ovi", "avain", "»lainaus«", "½", "░▒▓█", "╔═╗", "│",
         "±≥≤"]
HOSTILE = ["</script><script>alert(1)</script>", "<b>lihava</b>", "&amp;", "&lt;", "<!--", "-->", "\"", "'",
           "\\", "\\u2028", "${x}", "`", "]]>", "</style>", "{$ENDIF}", "(*", "*)", "#13", "'); halt; ('"]


def random_text(rng, controls, limit=80):
    """Words, pieces of HTML, JavaScript and Pascal, and with `controls`
    control characters; now and then longer than a line."""
    parts = []
    while True:
        r = rng.random()
        if r < 0.6:
            parts.append(rng.choice(WORDS))
        elif r < 0.85 or not controls:
            parts.append(rng.choice(HOSTILE))
        else:
            controls_text = (chr(rng.choice([0, 1, 2, 7, 8, 9, 11, 12, 27, 31, 127])) for _ in range(rng.randint(1, 3)))
            parts.append("".join(controls_text))
        text = " ".join(parts)
        if len(text) >= limit or rng.random() < 0.25:
            return text[:limit] if rng.random() < 0.8 else text[:rng.randint(60, 100)]


def random_game(rng, index, keys):
    numbers = [0] + sorted(rng.sample(range(1, 60), rng.randint(0, 6))) + ([998] if rng.random() < 0.2 else [])
    scrolling = rng.random() < 0.5
    # Ten command keys; an extended key takes two slots.
    typed = [k for n, k in keys.items() if n != "Escape"]
    command = []
    while sum(len(k.codes) for k in command) < 10:
        k = rng.choice(typed) if rng.random() < 0.3 else keys[rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890")]
        if sum(len(x.codes) for x in command) + len(k.codes) <= 10:
            command.append(k)
    controls = rng.random() < 0.4
    places = {}
    for n in numbers:
        description = [random_text(rng, controls) if rng.random() < 0.6 else "" for _ in range(rng.randint(0, 15))]
        choices = []
        for _ in range(rng.randint(0, 10)):
            text = "" if rng.random() < 0.15 else random_text(rng, controls, 70)
            r = rng.random()
            if r < 0.65:
                target = str(rng.choice(numbers))
            elif r < 0.7:
                # no place of the game: a gap or past the highest number
                target = str(rng.choice([n for n in range(1, 70) if n not in numbers]))
            elif r < 0.85:
                target = "999"
            else:
                target = rng.choice(["abc", "", "  " + str(rng.choice(numbers)), "-5", "1000", "70000"])
            choices.append((text, target))
        places[n] = make_place(description, choices)
    colour_keys = None
    if rng.random() < 0.6:
        colour_keys = "".join(rng.choice("79138822") for _ in range(rng.randint(0, 120)))
    name = "random %d%s" % (index, " (control characters in the texts)" if controls else "")
    return Game(name, rng.choice(["LUOLA", "peli", 'a"&b', "x<y>"]), places, max(numbers) + rng.randint(0, 5),
                rng.choice([")", "#", "", "') ", "\"&<", "\\", "═", " - ", "</script>",
                            "=" * rng.randint(60, 255), "'" * rng.randint(100, 255)]),
                scrolling, rng.choice(["*", "=", "═", "'", "<", "░", "&", ""]), command, colour_keys)


def worked_examples(keys, source_dir):
    az = [keys[c] for c in "ABCDEFGHIJ"]
    luola = {0: make_place(["Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."],
                           [("Mene sisään.", "1"), ("Lähde kotiin.", "999")]),
             1: make_place(["Luolassa on pimeää."], [("Palaa ulos.", "0")])}
    plain = Game("worked example", "LUOLA", luola, 5, ")", False, "", az, None)
    plain.walk = [keys[c] for c in "AxAaB"]
    # Row 1 14 on 1, row 16 15 on 1, row 17 12 on 1, row 27 foreground 11.
    editor = "9999999" "3" + "2" * 15 + "99999999" "3" + "2" "99999" "3" + "2" * 10 + "9999"
    coloured = Game("worked example with scrolling and colours", "LUOLA", luola, 5, ")", True, "=", az, editor)
    coloured.walk = [keys[c] for c in "AAxAAB"]
    sample = {}
    for n in range(6):
        data = open(os.path.join(source_dir, "examples", "LUOLA.%d" % n), "rb").read()
        lines = data.split(b"\r\n")[:35]
        sample[n] = (lines[:15], lines[15:25], lines[25:35])
    examples = Game("sample game of examples/", "LUOLA", sample, 5, ")", True, "═", az, None)
    examples.walk = [keys[c] for c in "ABAABAAAAA"]
    examples_coloured = Game("sample game of examples/ with colours", "LUOLA", sample, 5, "#", False, "",
                             az, "7" * 3 + "3" * 4 + "2" * 16 + "9" * 5 + "1" * 2)
    examples_coloured.walk = [keys[c] for c in "AAAAA"]
    # A door to place 7, which is not in the game; in the scrolling game the
    # words come at the foot of the screen and scroll it.
    door = dict(luola)
    door[0] = make_place(["Olet luolan suulla."], [("Mene sisään.", "1"), ("Avaa ovi.", "7"), ("Lähde.", "999")])
    missing = Game("worked example with a choice into a missing place", "LUOLA", door, 5, ")", False, "", az, None)
    missing.walk = [keys[c] for c in "AAxB"]
    missing_coloured = Game("worked example with scrolling, colours and a choice into a missing place", "LUOLA",
                            door, 5, ")", True, "=", az, editor)
    missing_coloured.walk = [keys[c] for c in "AAAAAAB"]
    return [plain, coloured, examples, examples_coloured, missing, missing_coloured]


# ---- The Pascal game in tmux -----------------------------------------------

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-ln-z]|[()][0-9A-Za-z]|[=>])")
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def parse_capture(text):
    """`tmux capture-pane -e -p` as 25 rows of (ch, fg, bg, blink): only the
    cells that tmux gives, which end at the last one written on each row."""
    rows = []
    fg = bg = None
    bold = blink = False
    for line in text.split("\n")[:ROWS]:
        row = []
        i = 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                values = [int(v) if v else 0 for v in re.split("[;:]", m.group(1))] if m.group(1) else [0]
                j = 0
                while j < len(values):
                    v = values[j]
                    if v == 0:
                        fg = bg = None
                        bold = blink = False
                    elif v == 1:
                        bold = True
                    elif v == 22:
                        bold = False
                    elif v in (5, 6):
                        blink = True
                    elif v == 25:
                        blink = False
                    elif 30 <= v <= 37:
                        fg = PC_OF_ANSI[v - 30]
                    elif v == 39:
                        fg = None
                    elif 40 <= v <= 47:
                        bg = PC_OF_ANSI[v - 40]
                    elif v == 49:
                        bg = None
                    elif 90 <= v <= 97:
                        fg = PC_OF_ANSI[v - 90] | 8
                    elif 100 <= v <= 107:
                        bg = PC_OF_ANSI[v - 100] | 8
                    elif v in (38, 48) and j + 2 < len(values) and values[j + 1] == 5:
                        colour = values[j + 2]
                        colour = PC_OF_ANSI[colour & 7] | (colour & 8) if colour < 16 else colour
                        if v == 38:
                            fg = colour
                        else:
                            bg = colour
                        j += 2
                    j += 1
                i = m.end()
                continue
            m = OTHER_ESCAPE.match(line, i)
            if m:
                i = m.end()
                continue
            f = 7 if fg is None else fg
            if bold:
                f |= 8
            row.append((line[i], f, 0 if bg is None else bg, blink))
            i += 1
        rows.append(row[:COLUMNS])
    while len(rows) < ROWS:
        rows.append([])
    return rows


PC_OF_NAME = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6, "white": 7}


def make_replay_screen():
    """A terminal model of the pane for the cells that tmux does not give:
    cells cleared past the last written one on a row keep the background of
    the clear (erase and scroll take the current background, as in tmux
    and xterm), but `capture-pane` ends each row at its last written cell."""
    import pyte

    class Screen(pyte.Screen):
        def index(self):
            bottom = self.margins.bottom if self.margins else self.lines - 1
            at_bottom = self.cursor.y == bottom
            super().index()
            if at_bottom:
                blank = self.cursor.attrs._replace(data=" ", fg="default")
                for x in range(self.columns):
                    self.buffer[bottom][x] = blank

    screen = Screen(COLUMNS, ROWS)
    return screen, pyte.ByteStream(screen)


def replay_cell(char):
    fg = PC_OF_NAME.get(char.fg, 7)
    if char.bold:
        fg |= 8
    return (char.data, fg, PC_OF_NAME.get(char.bg, 0))


class Tmux:
    def __init__(self, workdir):
        self.socket = "tarinakone-diff-%d" % os.getpid()
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
        self.conf = os.path.join(workdir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g default-terminal xterm-256color\nset -g status off\nset -g escape-time 0\n"
                    "set -g history-limit 0\n")

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-L", self.socket, "-f", self.conf] + list(args), env=self.env,
                              check=check, capture_output=True, text=True, encoding="utf-8", errors="replace").stdout

    def start(self, name, directory, program):
        """Starts `program` in a pane of its own once the pane's output is
        logged; gives the file that receives its exit status."""
        rc = os.path.join(directory, "exit-status")
        go = os.path.join(directory, "go")
        self.log = os.path.join(directory, "pane.log")
        self.replay, self.stream = make_replay_screen()
        self.logged = 0
        command = ("cd %s && while [ ! -e %s ]; do sleep 0.01; done; %s; echo $? > %s; exec sleep 3600" %
                   (shquote(directory), shquote(go), shquote(program), shquote(rc)))
        self.run("new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), "-s", name, "sh -c " + shquote(command))
        self.run("pipe-pane", "-O", "-t", name, "cat >> " + shquote(self.log))
        deadline = time.time() + 5
        while not os.path.exists(self.log) and time.time() < deadline:
            time.sleep(0.01)
        open(go, "w").close()
        return rc

    def send(self, name, key):
        self.run("send-keys", "-t", name, *key.tmux)

    def screen(self, name):
        """The pane as 25 rows of 80 cells, and the cells where the terminal
        model disagrees with tmux (a fault of this script, not of a game)."""
        captured = parse_capture(self.run("capture-pane", "-p", "-e", "-N", "-t", name))
        with open(self.log, "rb") as f:
            f.seek(self.logged)
            data = f.read()
        self.logged += len(data)
        self.stream.feed(data)
        screen, disagree = [], []
        for y in range(ROWS):
            row = list(captured[y])
            for x in range(COLUMNS):
                model = replay_cell(self.replay.buffer[y][x])
                if x < len(row):
                    if model != row[x][:3] and not (model[0] == row[x][0] == " " and model[2] == row[x][2]):
                        disagree.append((x + 1, y + 1, row[x], model))
                else:
                    row.append((model[0], model[1], model[2], False))
            screen.append(row)
        return screen, disagree

    def stop(self, name):
        self.run("kill-session", "-t", name, check=False)

    def close(self):
        self.run("kill-server", check=False)


def shquote(word):
    return "'" + word.replace("'", "'\\''") + "'"


# ---- The page in Chromium --------------------------------------------------

def missing_tools():
    """The tools of the comparison that are not here: programs and Python
    modules, each named with its Debian package."""
    missing = []
    for program, package in (("fpc", "fp-compiler"), ("tmux", "tmux"), ("chromium", "chromium"),
                             ("chromedriver", "chromium-driver")):
        if shutil.which(program) is None:
            missing.append("%s (%s)" % (program, package))
    for module, package in (("selenium", "python3-selenium"), ("pyte", "python3-pyte")):
        try:
            __import__(module)
        except ImportError:
            missing.append("Python's %s (%s)" % (module, package))
    return missing


class Browser:
    def __init__(self):
        import browser_test  # beside this file; it needs Selenium, checked above
        self.driver = browser_test.start_browser(1280, 900)
        # Counts every alert, confirm and prompt: no text of a game may run as a script.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "window.__alerts = 0;"
            "for (const f of ['alert', 'confirm', 'prompt']) window[f] = () => { window.__alerts += 1; };")})

    def open(self, path):
        self.driver.get("file://" + urllib.parse.quote(os.path.abspath(path)))
        deadline = time.time() + 10
        while not self.driver.execute_script("return window.tarinakoneReady === true"):
            if time.time() > deadline:
                raise RuntimeError("the page never became ready (window.tarinakoneReady)")
            time.sleep(0.05)

    def text(self):
        """The words of the whole page as shown, the screen's and the bar's."""
        return self.driver.execute_script("return document.body.innerText")

    def alerts(self):
        return self.driver.execute_script("return window.__alerts")

    def send(self, key):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(key.browser).perform()

    def screen(self):
        rows = self.driver.execute_script("return window.tarinakoneScreen()")
        return [[(c["ch"], c["fg"], c["bg"], bool(c["blink"])) for c in row] for row in rows]

    def close(self):
        self.driver.quit()


# ---- Comparing -------------------------------------------------------------

def differences(pascal, page):
    """The cells that differ: (column, row, pascal cell, page cell), 1-based."""
    found = []
    if len(page) != ROWS or any(len(r) != COLUMNS for r in page):
        return [(0, 0, "80x25", "%d rows" % len(page))]
    for y in range(ROWS):
        for x in range(COLUMNS):
            a, b = pascal[y][x], page[y][x]
            if a[0] != b[0] or a[2] != b[2]:
                found.append((x + 1, y + 1, a, b))
            elif a[0] not in (" ", "\u00a0") and (a[1] != b[1] or a[3] != b[3]):
                found.append((x + 1, y + 1, a, b))
    return found


def show_rows(screen):
    return "\n".join("%2d|%s|" % (y + 1, "".join(c[0] for c in row)) for y, row in enumerate(screen))


def describe(found, pascal, page, limit=12):
    lines = []
    for x, y, a, b in found[:limit]:
        lines.append("    (%d,%d) pascal %r fg %s bg %s%s / page %r fg %s bg %s%s" %
                     (x, y, a[0], a[1], a[2], " blink" if a[3] else "", b[0], b[1], b[2], " blink" if b[3] else ""))
    if len(found) > limit:
        lines.append("    ... %d cells in all" % len(found))
    lines.append("  Pascal screen:\n" + show_rows(pascal))
    lines.append("  page screen:\n" + show_rows(page))
    return "\n".join(lines)


def stuck_differences(pascal, page, words):
    """The cells that keep the Pascal screen after the words of a place not
    in the game from being the page's screen with the words written on a
    row of their own: [] when some row and some scroll of 0-2 rows fit."""
    best = None
    for scroll in range(3):
        for r in range(ROWS):
            found = []
            for y in range(ROWS):
                source = y + scroll
                for x in range(COLUMNS):
                    a = pascal[y][x]
                    if y == r and x < len(words):
                        if a[0] != words[x]:
                            found.append((x + 1, y + 1, a, (words[x], "-", "-", False)))
                    elif source < ROWS:
                        b = page[source][x]
                        if a[0] != b[0] or a[2] != b[2] or (a[0] not in (" ", "\u00a0") and
                                                            (a[1] != b[1] or a[3] != b[3])):
                            found.append((x + 1, y + 1, a, b))
                    elif a[0] != " ":
                        found.append((x + 1, y + 1, a, (" ", "-", "-", False)))
                if best is not None and len(found) >= len(best):
                    break
            if best is None or len(found) < len(best):
                best = found
            if not best:
                return []
    return best


def settle(tmux, name, page, timeout=3.0, words=None):
    """Polls the pane until it shows the page's screen, at most `timeout`
    seconds; gives the last screen, its differences and the cells where
    the terminal model disagrees with tmux."""
    deadline = time.time() + timeout
    while True:
        screen, disagree = tmux.screen(name)
        found = differences(screen, page) if words is None else stuck_differences(screen, page, words)
        if (not found and not disagree) or time.time() > deadline:
            return screen, found, disagree
        time.sleep(0.03)


# ---- One game --------------------------------------------------------------

def play(game, compilers, tmux, browser, workdir, index):
    directory = os.path.join(workdir, "game%02d" % index)
    os.makedirs(directory)
    for n, (d, c, t) in game.places.items():
        with open(os.path.join(directory, "%s.%d" % (game.project, n)), "wb") as f:
            f.write(place_file(d, c, t))
    answers = game.answers()
    with open(os.path.join(directory, "answers.in"), "wb") as f:
        f.write(answers)
    for program in compilers:
        with open(os.path.join(directory, "answers.in"), "rb") as keys, \
                open(os.path.join(directory, os.path.basename(program) + ".out"), "wb") as shown:
            status = subprocess.run([program], cwd=directory, stdin=keys, stdout=shown,
                                    stderr=subprocess.STDOUT).returncode
        if status != 0:
            return ["%s ended with %d (answers %r)" % (os.path.basename(program), status, answers)]
    # Free Pascal's linker script cannot take every file name: the program
    # is compiled as game.pas.
    shutil.copyfile(os.path.join(directory, game.project + ".pas"), os.path.join(directory, "game.pas"))
    compiled = subprocess.run(["fpc", "-Mtp", "game.pas"], cwd=directory,
                              capture_output=True, text=True, errors="replace")
    if compiled.returncode != 0:
        return ["fpc -Mtp failed:\n" + compiled.stdout[-2000:]]

    problems = []
    browser.open(os.path.join(directory, game.project + ".html"))
    name = "game%02d" % index
    status_file = tmux.start(name, directory, "./game")
    outcome, last = walk_outcome(game)
    try:
        pressed = []
        for key in [None] + game.walk:
            if key is not None:
                pressed.append(key)
                tmux.send(name, key)
                browser.send(key)
            page = browser.screen()
            words = None
            if outcome == "stuck" and len(pressed) == len(game.walk):
                words = stuck_words(last)
                if words not in browser.text():
                    problems.append("after keys %s: the page does not say %r" % (pressed, words))
            pascal, found, disagree = settle(tmux, name, page, words=words)
            if disagree:
                problems.append("after keys %s: the terminal model and tmux disagree (a fault of this script) at %s"
                                % (pressed or "(none)", disagree[:5]))
            if found:
                problems.append("after keys %s: %d cells differ\n%s" % (pressed or "(none)", len(found),
                                                                        describe(found, pascal, page)))
            if found or disagree:
                break
        else:
            ends = outcome is not None
            deadline = time.time() + 2
            while ends and not os.path.exists(status_file) and time.time() < deadline:
                time.sleep(0.05)
            if os.path.exists(status_file):
                status = open(status_file).read().strip()
                if not ends or status != "0":
                    problems.append("the Pascal game ended with %s" % status)
            elif ends:
                problems.append("the Pascal game did not end at %s" %
                                ("place 999" if outcome == "end" else "place %d, not in the game" % last))
        alerts = browser.alerts()
        if alerts:
            problems.append("the page ran a script from the game's texts (%d alerts)" % alerts)
    finally:
        tmux.stop(name)
    return problems


def walk_outcome(game):
    """How the walk ends the game: ("end", 999) at place 999, ("stuck", n)
    at a place n that is not in the game, or (None, n) at place n that
    still waits for a key."""
    place, pending = 0, []
    for key in game.walk:
        pending.extend(key.codes)
        while pending:
            place = step(game, place, pending.pop(0))
            if place == 999:
                return "end", place
            if not in_game(game, place):
                return "stuck", place
    return None, place


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--seed", type=int, default=int(os.environ.get("TARINAKONE_DIFF_SEED", "0")) or None)
    parser.add_argument("--games", type=int, default=8, help="random games besides the worked examples")
    parser.add_argument("--keep", action="store_true", help="keep the working folder")
    args = parser.parse_args()

    compilers = [os.path.join(os.path.abspath(args.bin_dir), p) for p in ("compile-pascal", "compile-html")]
    if not os.path.exists(compilers[1]):
        print("SKIP: compile-html is not built yet (%s); nothing to compare the Pascal game with" % compilers[1])
        return SKIP
    missing = missing_tools()
    if missing:
        print("FAIL: missing %s; run scripts/install-packages build test" % ", ".join(missing))
        return 1

    glyphs = load_cp437(args.source_dir)
    for b in range(256):
        if b >= 32 and b != 127:
            BYTE_OF.setdefault(glyphs[b], b)
    keys = make_keys()
    seed = args.seed if args.seed is not None else random.randrange(1, 1 << 31)
    rng = random.Random(seed)
    print("seed %d (run again with --seed %d or TARINAKONE_DIFF_SEED=%d)" % (seed, seed, seed), flush=True)

    games = worked_examples(keys, args.source_dir)
    for i in range(args.games):
        game = random_game(rng, i + 1, keys)
        plan_walk(game, keys, rng, rng.randint(5, 25))
        games.append(game)

    workdir = tempfile.mkdtemp(prefix="tarinakone-diff-")
    tmux = Tmux(workdir)
    browser = Browser()
    failed = 0
    try:
        for index, game in enumerate(games):
            started = time.time()
            problems = play(game, compilers, tmux, browser, workdir, index)
            outcome, last = walk_outcome(game)
            print("%s %s: %s; %d keys%s (%.1f s)" % ("FAIL" if problems else "ok  ", game.name, game.settings_text(),
                                                     len(game.walk), {"end": ", to the end", "stuck": (
                                                         ", to place %d, not in the game" % last)}.get(outcome, ""),
                                                     time.time() - started), flush=True)
            for p in problems:
                print("  " + p.replace("\n", "\n  "), flush=True)
            failed += bool(problems)
    finally:
        browser.close()
        tmux.close()
        if args.keep or failed:
            print("working folder kept: " + workdir)
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    print("%d of %d games differ (seed %d)" % (failed, len(games), seed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
