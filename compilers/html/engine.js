// The game engine of the pages that compile-html writes. One source for
// every game: the page carries the game as JSON (a script element of type
// application/json with the id "tarinakone-data") and this engine plays it
// the way the Pascal program of the same project and answers plays under
// the Crt unit: the same 80x25 screen, colours, writes, scrolling, keys and
// settings.
//
// Texts in the data are code page 437 bytes as Unicode: bytes 0-31 and 127
// are the code points 0-31 and 127, every other byte the code point of its
// code page 437 glyph. The engine works on the bytes.
//
// In Node (the tests) the file is a module; in a page it starts the game.
(function (root) {
    'use strict';

    const Columns = 80;
    const Rows = 25;
    const EndPlace = 999;
    const StartAttribute = 0x07; // light grey on black
    const Blank = 32;

    // Unicode of each code page 437 byte as the screen shows it.
    const Cp437 = [
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ];
    for (let b = 32; b < 127; ++b) Cp437.push(b);
    Cp437.push(
        0x2302,
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0);

    const Glyphs = Cp437.map((cp) => String.fromCodePoint(cp));

    // The byte of a printable character (32 and up), for typed keys and
    // data texts; control code points stand for themselves.
    const ByteOf = new Map();
    for (let b = 128; b < 256; ++b) ByteOf.set(Glyphs[b], b);
    for (let b = 0; b < 128; ++b) ByteOf.set(String.fromCharCode(b), b);

    function textBytes(text) {
        const bytes = [];
        for (const ch of String(text)) {
            const b = ByteOf.get(ch);
            bytes.push(b === undefined ? 63 /* ? */ : b);
        }
        return bytes;
    }

    function glyph(byte) {
        return Glyphs[byte];
    }

    // ---- The Crt screen ---------------------------------------------------

    function createCrt() {
        const crt = {
            chars: new Uint8Array(Columns * Rows),
            attrs: new Uint8Array(Columns * Rows),
            x: 1,
            y: 1,
            attr: StartAttribute,
        };
        resetCrt(crt);
        return crt;
    }

    // As a program starts: all blank, light grey on black, cursor (1,1).
    function resetCrt(crt) {
        crt.attr = StartAttribute;
        clrScr(crt);
    }

    // 0-15 set the foreground; 16 and more the foreground mod 16, blinking.
    function textColor(crt, colour) {
        const c = colour > 15 ? (colour & 15) | 0x80 : colour;
        crt.attr = (crt.attr & 0x70) | c;
    }

    // The background is the colour mod 8; foreground and blink stay.
    function textBackground(crt, colour) {
        crt.attr = (crt.attr & 0x8f) | ((colour & 7) << 4);
    }

    function clrScr(crt) {
        crt.chars.fill(Blank);
        crt.attrs.fill(crt.attr);
        crt.x = 1;
        crt.y = 1;
    }

    function lineFeed(crt) {
        if (crt.y < Rows) {
            ++crt.y;
            return;
        }
        crt.chars.copyWithin(0, Columns);
        crt.attrs.copyWithin(0, Columns);
        crt.chars.fill(Blank, (Rows - 1) * Columns);
        crt.attrs.fill(crt.attr, (Rows - 1) * Columns);
    }

    // One byte at the cursor, as Crt writes it: BEL shows nothing, BS goes
    // one column back (not past column 1), LF one row down in the same
    // column, CR to column 1; every other byte shows its glyph. Past column
    // 80 the text goes on at column 1 of the next row, and going down from
    // row 25 scrolls the screen up.
    function putByte(crt, byte) {
        switch (byte) {
        case 7:
            return;
        case 8:
            if (crt.x > 1) --crt.x;
            return;
        case 10:
            lineFeed(crt);
            return;
        case 13:
            crt.x = 1;
            return;
        default:
            break;
        }
        const at = (crt.y - 1) * Columns + (crt.x - 1);
        crt.chars[at] = byte;
        crt.attrs[at] = crt.attr;
        if (++crt.x > Columns) {
            crt.x = 1;
            lineFeed(crt);
        }
    }

    function write(crt, bytes) {
        for (const b of bytes) putByte(crt, b);
    }

    function writeln(crt, bytes) {
        write(crt, bytes.concat([13, 10]));
    }

    // The screen as 25 rows of 80 cells.
    function screenCells(crt) {
        const rows = [];
        for (let y = 0; y < Rows; ++y) {
            const row = [];
            for (let x = 0; x < Columns; ++x) {
                const at = y * Columns + x;
                const a = crt.attrs[at];
                row.push({ ch: glyph(crt.chars[at]), fg: a & 15, bg: (a >> 4) & 7, blink: (a & 0x80) !== 0 });
            }
            rows.push(row);
        }
        return rows;
    }

    // ---- The game -----------------------------------------------------------

    function upcase(byte) {
        return byte >= 97 && byte <= 122 ? byte - 32 : byte;
    }

    // The data of the page in bytes: settings, and the places by number.
    function loadGame(data) {
        const colours = [];
        for (let r = 0; r < 36; ++r) {
            const pair = (data.lineColours && data.lineColours[r]) || [7, 0];
            colours.push({ fg: pair[0] | 0, bg: pair[1] | 0 });
        }
        const game = {
            scrolling: !!data.scrolling,
            useColours: !!data.useColours,
            frame: new Array(Columns).fill(textBytes(data.frameChar || '*')[0]),
            commandKeys: textBytes(data.commandKeys || '').concat(new Array(10).fill(0)).slice(0, 10),
            labels: [],
            colours,
            places: null,
        };
        for (let i = 0; i < 10; ++i) game.labels.push(textBytes((data.labels || [])[i] || ''));
        // Each place in bytes when the game first comes to it: a game of
        // 999 places starts without converting them all.
        const raw = new Map();
        for (const p of data.places || []) raw.set(p.number | 0, p);
        const converted = new Map();
        const lines = (list, count) => {
            const out = [];
            for (let i = 0; i < count; ++i) out.push(textBytes((list || [])[i] || ''));
            return out;
        };
        game.places = {
            get(number) {
                let place = converted.get(number);
                if (place !== undefined || !raw.has(number)) return place;
                const p = raw.get(number);
                const targets = [];
                for (let i = 0; i < 10; ++i) targets.push(((p.targets || [])[i] | 0));
                place = { number, description: lines(p.description, 15), choices: lines(p.choices, 10), targets };
                converted.set(number, place);
                return place;
            },
            has(number) { return raw.has(number); },
        };
        return game;
    }

    // The choices that the place's key tests cover: those ahead of the
    // first empty one.
    function testedChoices(place) {
        const tested = [];
        for (let i = 0; i < 10 && place.choices[i].length > 0; ++i) tested.push(i);
        return tested;
    }

    const Blank1 = [Blank];
    const TwoBlanks = [Blank, Blank];

    // The procedure of one place; yields for each key it reads and returns
    // the next place number.
    function* placeProcedure(game, crt, place, paikka) {
        const fg = (row) => game.colours[row - 1].fg;
        const bg = (row) => game.colours[row - 1].bg;
        if (game.useColours) textBackground(crt, bg(17));
        if (!game.scrolling) clrScr(crt);
        for (let i = 1; i <= 15; ++i) {
            const line = place.description[i - 1];
            if (line.length === 0) continue;
            if (game.useColours) {
                textColor(crt, fg(i));
                textBackground(crt, bg(i));
            }
            writeln(crt, line);
        }
        writeln(crt, Blank1);
        for (let i = 1; i <= 10; ++i) {
            const choice = place.choices[i - 1];
            if (choice.length === 0) continue;
            writeln(crt, Blank1);
            if (game.useColours) textColor(crt, fg(16 + i));
            write(crt, game.labels[i - 1]);
            if (game.useColours) textColor(crt, fg(26 + i));
            write(crt, TwoBlanks.concat(choice));
        }
        const nappi = upcase(yield 'key');
        for (const i of testedChoices(place)) {
            if (nappi === upcase(game.commandKeys[i])) paikka = place.targets[i];
        }
        if (game.scrolling) {
            writeln(crt, []);
            textColor(crt, fg(16));
            textBackground(crt, bg(16));
            writeln(crt, game.frame);
            writeln(crt, []);
        }
        return paikka;
    }

    // ---- A session: one game played from place 0 --------------------------
    //
    // state: 'waiting' (for a key), 'ended' (place 999 reached) or 'stuck'
    // (the current place number has no place: the Pascal game loops there
    // for ever, showing nothing more).

    function createSession(data, onPlace) {
        const session = {
            game: loadGame(data),
            crt: createCrt(),
            queue: [],
            state: 'waiting',
            paikka: 0,
            place: null,
            iterator: null,
            needsKey: false,
            onPlace: onPlace || null,
        };
        startSession(session);
        return session;
    }

    function* mainProgram(session) {
        const game = session.game;
        for (;;) {
            if (session.paikka === EndPlace) return 'ended';
            const place = game.places.get(session.paikka);
            if (!place) return 'stuck';
            session.place = place;
            if (session.onPlace) session.onPlace(session, place);
            session.paikka = yield* placeProcedure(game, session.crt, place, session.paikka);
        }
    }

    function run(session) {
        for (;;) {
            let step;
            if (session.needsKey) {
                if (session.queue.length === 0) {
                    session.state = 'waiting';
                    return;
                }
                session.needsKey = false;
                step = session.iterator.next(session.queue.shift());
            } else {
                step = session.iterator.next();
            }
            if (step.done) {
                session.state = step.value;
                session.queue.length = 0;
                return;
            }
            session.needsKey = true;
        }
    }

    // From place 0, or from place `from` (a game resumed where it was left).
    function startSession(session, from) {
        resetCrt(session.crt);
        session.queue.length = 0;
        session.paikka = from === undefined ? 0 : from;
        session.place = null;
        session.needsKey = false;
        session.iterator = mainProgram(session);
        run(session);
    }

    // Key bytes as the Pascal game's readkey gives them: an extended key is
    // 0 followed by its scan code, each byte read by one readkey.
    function pressBytes(session, bytes) {
        if (session.state !== 'waiting') return;
        session.queue.push(...bytes);
        run(session);
    }

    // ---- Keys of the browser ------------------------------------------------

    const ScanCodes = {
        F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
        End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    };
    const NamedKeys = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

    // Keys that stay the browser's whatever the game: Tab moves the focus
    // (a keyboard user can leave the page), F5 reloads, F11 goes full
    // screen, F12 opens the developer tools.
    const BrowserKeys = new Set(['Tab', 'F5', 'F11', 'F12']);

    // The bytes that readkey gives for a keydown event ({key, ctrlKey,
    // altKey, metaKey}); null for a key that the page leaves to the browser
    // or that the game cannot read (a modifier alone, a character without a
    // code page 437 byte). Every Ctrl, Alt and Meta combination stays the
    // browser's, except Ctrl and Alt together without Meta: that is AltGr,
    // which types characters such as @ on Finnish keyboards.
    function keyBytes(event) {
        const altGr = event.ctrlKey && event.altKey && !event.metaKey;
        if ((event.ctrlKey || event.altKey || event.metaKey) && !altGr) return null;
        const key = event.key;
        if (typeof key !== 'string' || BrowserKeys.has(key)) return null;
        if (Object.prototype.hasOwnProperty.call(ScanCodes, key)) return [0, ScanCodes[key]];
        if (Object.prototype.hasOwnProperty.call(NamedKeys, key)) return [NamedKeys[key]];
        if ([...key].length !== 1) return null;
        const byte = ByteOf.get(key);
        return byte === undefined || byte < 32 || byte === 127 ? null : [byte];
    }

    // Whether the bytes of a key pick a choice of the game: the page takes
    // such a key from the browser; any other key the game still reads (the
    // Pascal game reads every key) but its default action stays.
    function gameUsesKey(game, bytes) {
        const keys = game.commandKeys;
        if (bytes.length === 2) {
            for (let i = 0; i + 1 < 10; ++i) if (keys[i] === 0 && keys[i + 1] === bytes[1]) return true;
            return false;
        }
        const b = upcase(bytes[0]);
        for (let i = 0; i < 10; ++i) if (keys[i] !== 0 && upcase(keys[i]) === b) return true;
        return false;
    }

    // How a command key is named on an on-screen button. An extended key
    // (0 and its scan code in the next slot) is named by its key.
    function keyName(byte, next) {
        if (byte === 0) {
            for (const name in ScanCodes) if (ScanCodes[name] === next) return name.replace('Arrow', '');
            return 'Erikoisnäppäin';
        }
        for (const name in NamedKeys) if (NamedKeys[name] === byte) return name;
        if (byte === 32) return 'Välilyönti';
        if (byte < 32) return 'Ctrl+' + String.fromCharCode(byte + 64);
        return glyph(byte);
    }

    // The buttons of the current place: one per tested choice, the bytes
    // that the key would give, deduplicated by key.
    function placeButtons(game, place) {
        const buttons = [];
        const seen = new Set();
        for (const i of testedChoices(place)) {
            const byte = game.commandKeys[i];
            const next = i + 1 < 10 ? game.commandKeys[i + 1] : 0;
            const bytes = byte === 0 ? [0, next] : [byte];
            const id = bytes.join(',');
            if (seen.has(id)) continue;
            seen.add(id);
            buttons.push({ bytes, name: keyName(byte, next), text: bytesText(place.choices[i]) });
        }
        return buttons;
    }

    // Bytes as readable text: glyphs, control bytes left out.
    function bytesText(bytes) {
        let text = '';
        for (const b of bytes) if (b >= 32 && b !== 127) text += glyph(b);
        return text;
    }

    // The description of a place as paragraphs: its lines joined by a
    // space, a written line of blanks ending a paragraph (an empty line is
    // not written, as in the game, and ends none).
    function placeParagraphs(place) {
        const paragraphs = [];
        let words = [];
        for (const line of place.description) {
            const text = bytesText(line).trim();
            if (text.length > 0) {
                words.push(text);
            } else if (line.length > 0 && words.length > 0) {
                paragraphs.push(words.join(' '));
                words = [];
            }
        }
        if (words.length > 0) paragraphs.push(words.join(' '));
        return paragraphs;
    }

    // What a screen reader hears of a place: its description and its
    // choices with their key labels.
    function placeSpeech(game, place) {
        const lines = [];
        for (const line of place.description) if (line.length > 0) lines.push(bytesText(line));
        for (let i = 0; i < 10; ++i) {
            if (place.choices[i].length === 0) continue;
            lines.push(bytesText(game.labels[i]) + '  ' + bytesText(place.choices[i]));
        }
        return lines.join('\n');
    }

    const api = {
        Columns, Rows, EndPlace, Cp437: Glyphs, textBytes,
        createCrt, resetCrt, textColor, textBackground, clrScr, write, writeln, screenCells,
        loadGame, createSession, startSession, pressBytes, keyBytes, gameUsesKey, keyName, placeButtons, placeSpeech, placeParagraphs,
        resumeKey, resumePlace,
    };

    // ---- The page -------------------------------------------------------------

    // Where the page keeps the player's place, in the browser's own
    // storage (nothing leaves the browser): one entry per game.
    function resumeKey(data) {
        return 'tarinakone:' + String(data.project || '');
    }

    // The place to offer to continue at, from the stored text: a place of
    // the game other than 0, or null.
    function resumePlace(game, stored) {
        let saved;
        try {
            saved = JSON.parse(stored);
        } catch (e) {
            return null;
        }
        const number = saved && Number.isInteger(saved.place) ? saved.place : 0;
        return number !== 0 && game.places.has(number) ? number : null;
    }

    // The advance of the screen's font at its present size: the width of
    // a line of 100 zeros, over 100.
    function fontAdvance(doc, screen) {
        const probe = doc.createElement('span');
        probe.className = 'probe';
        probe.textContent = '0'.repeat(100);
        screen.appendChild(probe);
        const advance = probe.getBoundingClientRect().width / 100;
        probe.remove();
        return advance;
    }

    // The bytes whose glyph the screen's font draws wider or narrower than
    // a zero (a glyph that a fallback font draws): those get a cell of
    // their own.
    function glyphsOfOtherWidth(doc, screen) {
        const other = new Uint8Array(256);
        const probe = doc.createElement('span');
        probe.className = 'probe';
        probe.style.setProperty('font-size', '100px');
        screen.appendChild(probe);
        probe.textContent = '0'.repeat(10);
        const zero = probe.getBoundingClientRect().width;
        for (let b = 0; b < 256; ++b) {
            probe.textContent = glyph(b).repeat(10);
            other[b] = Math.abs(probe.getBoundingClientRect().width - zero) > 0.5 ? 1 : 0;
        }
        probe.remove();
        return other;
    }

    // How long the cursor and blinking text stay shown and hidden, as the
    // PC's text screen blinks them.
    const CursorHalfPeriod = 265;
    const BlinkHalfPeriod = 535;

    function startPage(doc, win) {
        const data = JSON.parse(doc.getElementById('tarinakone-data').textContent);
        const byId = (id) => doc.getElementById(id);
        const screen = byId('screen');
        const speech = byId('place-text');
        const keys = byId('keys');
        const status = byId('status');
        const statusText = byId('status-text');
        const again = byId('again');
        const reader = byId('reader');
        const readerText = byId('reader-text');
        const viewButton = byId('view');
        const contrastButton = byId('contrast');
        const resume = byId('resume');

        // The screen is drawn by rows: a row that changed is drawn anew as
        // runs of cells of one colour, each run one element of text (some
        // 25 elements for a screen of text rather than 2000). The text of a
        // run keeps to the cells by a letter spacing that makes the font's
        // advance one cell; a glyph that the font draws at another width
        // (one from a fallback font) gets an element of its own cell.
        let rowsHtml = '';
        for (let y = 0; y < Rows; ++y) rowsHtml += '<div class="row"></div>';
        screen.innerHTML = rowsHtml + '<div id="cursor"></div>';
        const cursorMark = byId('cursor');
        const rows = Array.from(screen.getElementsByClassName('row'));
        const shownChars = new Int16Array(Columns * Rows).fill(-1);
        const shownAttrs = new Int16Array(Columns * Rows).fill(-1);
        const ownCell = glyphsOfOtherWidth(doc, screen);

        function drawRow(crt, y) {
            const row = rows[y];
            const parts = [];
            let x = 0;
            while (x < Columns) {
                const at = y * Columns + x;
                const a = crt.attrs[at];
                let end = x + 1;
                if (!ownCell[crt.chars[at]]) {
                    while (end < Columns && crt.attrs[at + end - x] === a && !ownCell[crt.chars[at + end - x]]) ++end;
                }
                let text = '';
                for (let i = at; i < at + end - x; ++i) text += glyph(crt.chars[i]);
                const run = doc.createElement('span');
                run.className = 'f' + (a & 15) + ' b' + ((a >> 4) & 7) + (a & 0x80 ? ' k' : '') +
                                (ownCell[crt.chars[at]] ? ' own' : '');
                if (end - x > 1) run.style.setProperty('--n', String(end - x));
                run.textContent = text;
                parts.push(run);
                x = end;
            }
            row.replaceChildren(...parts);
        }

        let shownCursor = -1;
        let blinking = false;  // some cell blinks
        let blinkShown = true;
        let blinkTimer = null;

        let reading = false;  // the reading view is shown
        let storage = null;
        try {
            storage = win.localStorage;
        } catch (e) {
            storage = null;  // storage refused (a setting of the browser)
        }
        const key = resumeKey(data);
        let offered = null;  // the place offered to continue at
        let loading = true;  // the first place is drawn before the offer is known

        // The place is stored as the game comes to it.
        let unstored = undefined;  // the place to store, null to forget it
        function store() {
            if (unstored === undefined) return;
            try {
                if (unstored === null) storage.removeItem(key);
                else storage.setItem(key, JSON.stringify({ place: unstored }));
            } catch (e) {
                // full or refused: the game plays on without
            }
            unstored = undefined;
        }
        function remember(number) {
            if (!storage || loading || offered !== null) return;
            unstored = number;
            store();
        }

        function showButtons(session, place) {
            keys.textContent = '';
            for (const button of placeButtons(session.game, place)) {
                const b = doc.createElement('button');
                b.type = 'button';
                const name = doc.createElement('span');
                name.className = 'key';
                name.textContent = button.name;
                b.appendChild(name);
                b.appendChild(doc.createTextNode(' ' + button.text));
                b.addEventListener('click', () => press(button.bytes));
                keys.appendChild(b);
            }
        }

        // The description as paragraphs of flowing text: the lines of a
        // paragraph joined, a blank line between paragraphs.
        function showPlaceText(session, place) {
            readerText.textContent = '';
            for (const paragraph of placeParagraphs(place)) {
                const p = doc.createElement('p');
                p.textContent = paragraph;
                readerText.appendChild(p);
            }
        }

        const session = createSession(data, (s, place) => {
            speech.textContent = placeSpeech(s.game, place);
            if (reading) showPlaceText(s, place);
            showButtons(s, place);
            remember(place.number);
        });
        if (storage) {
            let stored = null;
            try {
                stored = storage.getItem(key);
            } catch (e) {
                stored = null;
            }
            offered = stored === null ? null : resumePlace(session.game, stored);
        }
        loading = false;
        if (offered !== null) {
            byId('resume-text').textContent = 'Jatketaanko siitä, mihin jäit (paikka ' + offered + ')?';
            resume.hidden = false;
        }

        function closeOffer() {
            offered = null;
            resume.hidden = true;
        }

        function render() {
            const crt = session.crt;
            const cursor = session.state === 'waiting' ? (crt.y - 1) * Columns + (crt.x - 1) : -1;
            for (let y = 0; y < Rows; ++y) {
                let changed = false;
                for (let i = y * Columns; i < (y + 1) * Columns && !changed; ++i) {
                    changed = shownChars[i] !== crt.chars[i] || shownAttrs[i] !== crt.attrs[i];
                }
                if (!changed) continue;
                drawRow(crt, y);
                shownChars.set(crt.chars.subarray(y * Columns, (y + 1) * Columns), y * Columns);
                shownAttrs.set(crt.attrs.subarray(y * Columns, (y + 1) * Columns), y * Columns);
            }
            // The cursor is one mark over the screen, in its cell's colour.
            if (cursor >= 0) {
                const a = crt.attrs[cursor];
                cursorMark.className = 'f' + (a & 15);
                cursorMark.style.setProperty('--cx', String(crt.x - 1));
                cursorMark.style.setProperty('--cy', String(crt.y - 1));
            }
            cursorMark.hidden = cursor < 0;
            shownCursor = cursor;
            blinking = crt.attrs.some((a) => a >= 0x80);
            blinkText();
            if (session.state === 'waiting') {
                status.hidden = true;
            } else {
                statusText.textContent = session.state === 'ended'
                    ? 'Peli päättyi.'
                    : 'Peli ei pääse jatkumaan: paikkaa ' + session.paikka + ' ei ole pelissä.';
                keys.textContent = '';
                status.hidden = false;
                speech.textContent = statusText.textContent;
                if (session.state === 'ended') remember(null);
            }
        }

        function press(bytes) {
            if (offered !== null) closeOffer();
            pressBytes(session, bytes);
            render();
        }

        function focusGame() {
            (reading ? reader : screen).focus();
        }

        function restart(from) {
            closeOffer();
            startSession(session, from);
            render();
            focusGame();
        }

        // The largest cell of whole device pixels that lets 80x25 cells, the
        // bar above and the controls below fit in the window; cells twice
        // as high as wide. Worked out when the window changes, not when the
        // controls do: the screen keeps its size when the end bar appears.
        function fit() {
            const used = byId('bar').offsetHeight + byId('controls').offsetHeight + resume.offsetHeight;
            const width = doc.documentElement.clientWidth - 8;
            const height = doc.documentElement.clientHeight - used - 8;
            const ratio = win.devicePixelRatio || 1;
            const fitting = Math.min(width / Columns, height / Rows / 2);
            const cellWidth = Math.max(3, Math.floor(fitting * ratio)) / ratio;
            const style = doc.documentElement.style;
            style.setProperty('--cell-w', cellWidth + 'px');
            style.setProperty('--cell-h', 2 * cellWidth + 'px');
            const advance = fontAdvance(doc, screen);  // 0 while the screen is hidden
            if (advance > 0) style.setProperty('--gap', cellWidth - advance + 'px');
        }

        // The reading view: the place's text as flowing text and its
        // choices as buttons, for a screen too narrow for 80 columns.
        function setReading(on) {
            reading = on;
            if (on && session.place) showPlaceText(session, session.place);
            doc.body.classList.toggle('reading', on);
            reader.hidden = !on;
            screen.hidden = on;
            viewButton.textContent = on ? 'Näytä 80×25-ruutu' : 'Näytä lukunäkymä';
            fit();
        }
        viewButton.addEventListener('click', () => setReading(!reading));
        contrastButton.addEventListener('click', () => {
            const on = !doc.body.classList.contains('contrast');
            doc.body.classList.toggle('contrast', on);
            contrastButton.setAttribute('aria-pressed', on ? 'true' : 'false');
        });
        byId('continue').addEventListener('click', () => restart(offered));
        byId('fresh').addEventListener('click', () => {
            offered = null;
            remember(0);
            restart(0);
        });

        doc.addEventListener('keydown', (event) => {
            if (event.isComposing) return;
            // Enter and Space on a button of the page press that button.
            const target = event.target;
            if (target && target.tagName === 'BUTTON' && (event.key === 'Enter' || event.key === ' ')) return;
            if (session.state !== 'waiting') {
                if (event.key === 'Enter' && !event.altKey && !event.ctrlKey && !event.metaKey) {
                    event.preventDefault();
                    restart(0);
                }
                return;
            }
            const bytes = keyBytes(event);
            if (bytes === null) return;
            if (gameUsesKey(session.game, bytes)) event.preventDefault();
            press(bytes);
        });
        again.addEventListener('click', () => restart(0));
        win.addEventListener('resize', fit);

        // The cursor blinks by a timer that shows and hides its one mark (an
        // animation, even one of the compositor, keeps the browser drawing
        // frames, and a key's frame then waits for the next one). Blinking
        // text blinks by a class on the screen, and only while some cell
        // blinks.
        let cursorShown = true;
        win.setInterval(() => {
            cursorShown = !cursorShown;
            cursorMark.classList.toggle('off', !cursorShown);
        }, CursorHalfPeriod);
        function blinkText() {
            const on = blinking || !blinkShown;
            if (on && blinkTimer === null) {
                blinkTimer = win.setInterval(() => {
                    blinkShown = !blinkShown;
                    screen.classList.toggle('blink-off', !blinkShown);
                    if (!blinking && blinkShown) blinkText();
                }, BlinkHalfPeriod);
            } else if (!on && blinkTimer !== null) {
                win.clearInterval(blinkTimer);
                blinkTimer = null;
            }
        }

        render();
        const narrow = win.matchMedia && win.matchMedia('(max-width: 640px) and (orientation: portrait)').matches;
        setReading(!!narrow);
        win.tarinakoneScreen = () => screenCells(session.crt);
        win.tarinakoneReady = true;
        focusGame();
    }

    if (typeof module === 'object' && module.exports) {
        module.exports = api;
    } else if (root.document && root.document.getElementById('tarinakone-data')) {
        startPage(root.document, root);
    }
})(this);
