// The page engine on its own: the Crt screen, the place procedure, the main
// program's walk and the browser's keys. Run with `node --test`.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const enginePath = path.join(__dirname, '../../../compilers/html/engine.js');
const E = require(enginePath);

const bytes = (text) => E.textBytes(text);
const rowText = (crt, row) => {
    let text = '';
    for (let x = 0; x < 80; ++x) text += E.Cp437[crt.chars[(row - 1) * 80 + x]];
    return text.replace(/ +$/, '');
};
const rows = (crt) => Array.from({ length: 25 }, (_, i) => rowText(crt, i + 1));
const attrAt = (crt, column, row) => crt.attrs[(row - 1) * 80 + column - 1];
const gotoXY = (crt, x, y) => { crt.x = x; crt.y = y; };

// The worked example: separator ")", keys A-J, no scrolling, no colours.
function luola(changes = {}) {
    const places = [
        { number: 0, description: ['Olet luolan suulla.', ' ', 'Sisältä kuuluu ääniä.'], choices: ['Mene sisään.', 'Lähde kotiin.'], targets: [1, 999] },
        { number: 1, description: ['Luolassa on pimeää.'], choices: ['Palaa ulos.'], targets: [0] },
    ];
    const labels = 'ABCDEFGHIJ'.split('').map((k) => k + ')');
    const lineColours = Array.from({ length: 36 }, (_, r) => (r === 15 ? [4, 2] : [7, 0]));
    return { project: 'LUOLA', scrolling: false, useColours: false, frameChar: '*', commandKeys: 'ABCDEFGHIJ', labels, lineColours, places, ...changes };
}

test('writes wrap at column 80, a line end after 80 characters leaves an empty row, row 25 scrolls', () => {
    const crt = E.createCrt();
    E.write(crt, bytes('x'.repeat(85)));
    assert.deepEqual([crt.x, crt.y], [6, 2]);
    E.clrScr(crt);
    E.writeln(crt, bytes('='.repeat(80)));
    E.writeln(crt, bytes('seuraava'));
    assert.deepEqual(rows(crt).slice(0, 3), ['='.repeat(80), '', 'seuraava']);

    E.clrScr(crt);
    for (let i = 1; i <= 25; ++i) E.writeln(crt, bytes('rivi ' + i));
    E.textBackground(crt, 4);
    E.writeln(crt, bytes('viimeinen'));
    assert.equal(rowText(crt, 1), 'rivi 3');
    assert.equal(rowText(crt, 24), 'viimeinen');
    assert.equal(rowText(crt, 25), '');
    assert.equal(attrAt(crt, 1, 25) >> 4, 4, 'the new row is blank in the current colours');
    assert.deepEqual([crt.x, crt.y], [1, 25]);
});

test('colours: 16-31 blink, the background is taken mod 8 and keeps blink, clrscr fills with the background', () => {
    const crt = E.createCrt();
    assert.equal(crt.attr, 0x07);
    E.textColor(crt, 20);
    assert.equal(crt.attr, 0x84);
    E.textBackground(crt, 11);
    assert.equal(crt.attr, 0xb4);
    E.textColor(crt, 14);
    assert.equal(crt.attr, 0x3e);
    E.clrScr(crt);
    assert.deepEqual([crt.x, crt.y], [1, 1]);
    assert.ok(crt.attrs.every((a) => a === 0x3e));
    const cell = E.screenCells(crt)[24][79];
    assert.deepEqual(cell, { ch: ' ', fg: 14, bg: 3, blink: false });
    E.textColor(crt, 31);
    E.write(crt, bytes('v'));
    assert.deepEqual(E.screenCells(crt)[0][0], { ch: 'v', fg: 15, bg: 3, blink: true });
});

test('control bytes: BEL nothing, BS back, LF down, CR to column 1, every other byte its glyph', () => {
    // "ab" + byte + "cd" written at (10,5): rows 5 and 6 and the cursor.
    const cases = [
        [7, '         abcd', '', [14, 5]],
        [8, '         acd', '', [13, 5]],
        [10, '         ab', '           cd', [14, 6]],
        [13, 'cd       ab', '', [3, 5]],
        [9, '         ab\u25cbcd', '', [15, 5]],
        [12, '         ab\u2640cd', '', [15, 5]],
        [27, '         ab\u2190cd', '', [15, 5]],
        [1, '         ab\u263acd', '', [15, 5]],
        [127, '         ab\u2302cd', '', [15, 5]],
        [0, '         ab cd', '', [15, 5]],
    ];
    for (const [byte, row5, row6, cursor] of cases) {
        const crt = E.createCrt();
        gotoXY(crt, 10, 5);
        E.write(crt, [97, 98, byte, 99, 100]);
        assert.deepEqual([rowText(crt, 5), rowText(crt, 6), [crt.x, crt.y]], [row5, row6, cursor], 'byte ' + byte);
    }
    const crt = E.createCrt();
    E.write(crt, [8, 97]);
    E.write(crt, new Array(25).fill(10));
    assert.deepEqual([rowText(crt, 1), [crt.x, crt.y]], ['', [2, 25]], 'BS stops at column 1, LF scrolls at row 25');
});

test('the worked example plays from place 0 to the end', () => {
    const s = E.createSession(luola());
    assert.equal(s.state, 'waiting');
    assert.deepEqual(rows(s.crt).slice(0, 8), [
        'Olet luolan suulla.', '', 'Sisältä kuuluu ääniä.', '', '', 'A)  Mene sisään.', 'B)  Lähde kotiin.', '',
    ]);
    assert.deepEqual([s.crt.x, s.crt.y], [18, 7], 'the cursor waits after the last choice');
    E.pressBytes(s, bytes('a'));
    assert.equal(rowText(s.crt, 1), 'Luolassa on pimeää.');
    assert.equal(rowText(s.crt, 3), '');
    E.pressBytes(s, bytes('x')); // no choice: the same place again
    assert.equal(rowText(s.crt, 4), 'A)  Palaa ulos.');
    assert.equal(s.paikka, 1);
    E.pressBytes(s, bytes('A'));
    E.pressBytes(s, bytes('b'));
    assert.equal(s.state, 'ended');
    assert.equal(rowText(s.crt, 1), 'Olet luolan suulla.', 'the last screen stays');
    E.pressBytes(s, bytes('A'));
    assert.equal(s.paikka, 999, 'keys after the end do nothing');

    E.startSession(s);
    assert.equal(s.state, 'waiting');
    assert.equal(s.paikka, 0);
    assert.equal(rowText(s.crt, 1), 'Olet luolan suulla.');
});

test('scrolling: the frame block after the key, in the colours of row 16, which the next place keeps without colours', () => {
    const s = E.createSession(luola({ scrolling: true, frameChar: '=' }));
    assert.equal(rowText(s.crt, 1), 'Olet luolan suulla.', 'no clearing, from the top of the fresh screen');
    E.pressBytes(s, bytes('A'));
    // Place 0 ends on row 7; a line end, the frame on row 8, the wrap and two line ends.
    assert.deepEqual(rows(s.crt).slice(6, 13), ['B)  Lähde kotiin.', '='.repeat(80), '', '', 'Luolassa on pimeää.', '', '']);
    assert.equal(attrAt(s.crt, 1, 8), 0x24);
    assert.equal(attrAt(s.crt, 1, 11), 0x24, 'the next place writes in the frame colours');
    assert.equal(attrAt(s.crt, 1, 7), 0x07);
    for (let i = 0; i < 3; ++i) E.pressBytes(s, bytes('A'));
    assert.deepEqual([rowText(s.crt, 25), s.crt.y], ['B)  Lähde kotiin.', 25], 'the screen scrolls on');
    assert.ok(rows(s.crt).includes('A)  Palaa ulos.'));
});

test('colours: the place background, line colours, key labels and texts as the second worked example', () => {
    const lineColours = Array.from({ length: 36 }, () => [7, 0]);
    lineColours[0] = [14, 1];
    lineColours[15] = [15, 1];
    lineColours[16] = [12, 1];
    lineColours[26] = [11, 0];
    lineColours[1] = [20, 3];
    const data = luola({ scrolling: true, frameChar: '=', useColours: true, lineColours });
    data.places[1].description = ['Luolassa on pimeää.', 'Toinen rivi'];
    const s = E.createSession(data);
    E.pressBytes(s, bytes('A'));
    const top = rows(s.crt).indexOf('Luolassa on pimeää.') + 1;
    assert.equal(attrAt(s.crt, 1, top), 0x1e);
    assert.equal(attrAt(s.crt, 1, top + 1), 0xb4, 'row 2: blinking red on cyan');
    assert.equal(attrAt(s.crt, 1, top + 4), 0x3c, 'key label: fg of row 17 on the last description background');
    assert.equal(attrAt(s.crt, 3, top + 4), 0x3b, 'choice text: fg of row 27');
    assert.equal(attrAt(s.crt, 1, top - 3), 0x1f, 'frame line: row 16');
});

test('key tests: only choices ahead of the first empty one, either case, the last matching test wins', () => {
    const data = luola({
        places: [
            { number: 0, description: ['Alku'], choices: ['yksi', 'kaksi', '', 'neljä'], targets: [1, 2, 0, 4] },
            { number: 1, description: ['Yksi'], choices: ['a', 'toinen a'], targets: [0, 2] },
            { number: 2, description: ['Kaksi'], choices: ['loppu'], targets: [999] },
            { number: 4, description: ['Nelja'], choices: ['loppu'], targets: [999] },
        ],
        commandKeys: 'abcdAFGHIJ',
    });
    const s = E.createSession(data);
    assert.ok(rows(s.crt).includes('D)  neljä'), 'a choice after a gap is shown');
    E.pressBytes(s, bytes('d'));
    assert.equal(s.paikka, 0, 'but not tested');
    E.pressBytes(s, bytes('A'));
    assert.equal(s.paikka, 1);
    // Place 1: keys a and b; place data ends after choice 2.
    E.pressBytes(s, bytes('B'));
    assert.equal(s.paikka, 2);
    const t = E.createSession(luola({ commandKeys: 'AAXXXXXXXX', places: [{ number: 0, description: [], choices: ['x', 'y'], targets: [5, 999] }] }));
    E.pressBytes(t, bytes('a'));
    assert.equal(t.state, 'ended', 'the second test for A overrides the first');
});

test('extended command keys: 0 matches, and the scan code is read by the next place', () => {
    const keys = String.fromCharCode(0) + ';XXXXXXXX'; // F1 answered to the key question: 0 and 59
    const data = luola({
        commandKeys: keys,
        places: [
            { number: 0, description: ['Alku'], choices: ['F1'], targets: [1] },
            { number: 1, description: ['Toka'], choices: ['x', 'puolipiste'], targets: [0, 999] },
        ],
    });
    const s = E.createSession(data);
    E.pressBytes(s, E.keyBytes({ key: 'F1' }));
    assert.equal(s.state, 'ended', 'F1 gives 0 (place 0 -> 1) and 59 = ";" (place 1 -> 999)');
    assert.deepEqual(E.placeButtons(s.game, s.game.places.get(0)), [{ bytes: [0, 59], name: 'F1', text: 'F1' }]);
});

test('a place number without a place stops the game where it is', () => {
    const s = E.createSession(luola({ places: [{ number: 0, description: ['Alku'], choices: ['minne'], targets: [7] }] }));
    E.pressBytes(s, bytes('A'));
    assert.equal(s.state, 'stuck');
    assert.equal(s.paikka, 7);
    assert.equal(rowText(s.crt, 1), 'Alku');
    const none = E.createSession(luola({ places: [] }));
    assert.equal(none.state, 'stuck');
    assert.deepEqual(rows(none.crt), new Array(25).fill(''));
});

test('browser keys map to the bytes that readkey gives', () => {
    const cases = [
        [{ key: 'F1' }, [0, 59]], [{ key: 'F10' }, [0, 68]], [{ key: 'F11' }, null], [{ key: 'F12' }, null],
        [{ key: 'F5' }, null],
        [{ key: 'Home' }, [0, 71]], [{ key: 'ArrowUp' }, [0, 72]], [{ key: 'PageUp' }, [0, 73]],
        [{ key: 'ArrowLeft' }, [0, 75]], [{ key: 'ArrowRight' }, [0, 77]], [{ key: 'End' }, [0, 79]],
        [{ key: 'ArrowDown' }, [0, 80]], [{ key: 'PageDown' }, [0, 81]], [{ key: 'Insert' }, [0, 82]],
        [{ key: 'Delete' }, [0, 83]], [{ key: 'Enter' }, [13]], [{ key: 'Escape' }, [27]],
        [{ key: 'Backspace' }, [8]], [{ key: 'Tab' }, null], [{ key: ' ' }, [32]],
        [{ key: 'a' }, [97]], [{ key: 'A' }, [65]], [{ key: 'ä' }, [132]], [{ key: 'Ä' }, [142]],
        [{ key: '½' }, [171]], [{ key: '€' }, null], [{ key: 'Shift' }, null], [{ key: 'Dead' }, null],
        [{ key: 'a', ctrlKey: true }, null], [{ key: 'r', ctrlKey: true }, null], [{ key: 'F5', ctrlKey: true }, null],
        [{ key: 'c', ctrlKey: true }, null], [{ key: '@', ctrlKey: true, altKey: true }, [64]],
        [{ key: 'a', ctrlKey: true, altKey: true, metaKey: true }, null],
        [{ key: 'a', altKey: true }, null], [{ key: 'a', metaKey: true }, null], [{ key: 'ArrowLeft', altKey: true }, null],
    ];
    for (const [event, expected] of cases) assert.deepEqual(E.keyBytes(event), expected, JSON.stringify(event));
});

test('the page takes from the browser only the keys that pick a choice of the game', () => {
    // Command keys a, F1 (0, 59) and Enter; ";" (59) in the slot after the
    // 0 is a command key as well, as the Pascal game compares slot by slot.
    const game = E.loadGame(luola({ commandKeys: 'a\u0000;\r' }));
    const cases = [
        [[97], true], [[65], true], [[0, 59], true], [[13], true], [[59], true],
        [[98], false], [[0, 60], false], [[0, 97], false], [[32], false],
    ];
    for (const [bytes, used] of cases) assert.equal(E.gameUsesKey(game, bytes), used, JSON.stringify(bytes));
});

test('a stored place is offered to continue at only when the game has it', () => {
    const game = E.loadGame(luola());
    const cases = [
        ['{"place":1}', 1], ['{"place":0}', null], ['{"place":7}', null], ['{"place":"1"}', null],
        ['{}', null], ['null', null], ['not json', null],
    ];
    for (const [stored, offered] of cases) assert.equal(E.resumePlace(game, stored), offered, stored);
    assert.notEqual(E.resumeKey({ project: 'LUOLA' }), E.resumeKey({ project: 'KOLO' }));
});

test('buttons and the spoken text of a place', () => {
    const game = E.loadGame(luola({ commandKeys: 'aA' + '\r' + String.fromCharCode(0, 72) + 'XXXXX' }));
    const place = { description: [bytes('Kuvaus'), [], bytes(' ')], choices: [bytes('eka'), bytes('toka'), bytes('kolmas'), bytes('ylös')], targets: [] };
    while (place.description.length < 15) place.description.push([]);
    while (place.choices.length < 10) place.choices.push([]);
    const buttons = E.placeButtons(game, place);
    assert.deepEqual(buttons.map((b) => [b.bytes, b.name, b.text]), [
        [[97], 'a', 'eka'], [[65], 'A', 'toka'], [[13], 'Enter', 'kolmas'], [[0, 72], 'Up', 'ylös'],
    ]);
    assert.equal(E.placeSpeech(game, place), 'Kuvaus\n \nA)  eka\nB)  toka\nC)  kolmas\nD)  ylös');
});

test('texts: every code page 437 byte survives the data, and the engine holds nothing that ends its script element', () => {
    const all = [];
    for (let b = 0; b < 256; ++b) all.push(b < 32 || b === 127 ? String.fromCharCode(b) : E.Cp437[b]);
    assert.deepEqual(E.textBytes(all.join('')), Array.from({ length: 256 }, (_, b) => b));
    assert.equal(new Set(E.Cp437.slice(1)).size, 255);
    const source = fs.readFileSync(enginePath, 'utf8');
    assert.doesNotMatch(source, /<\/script|<!--/i);
});

test('the reading view flows the description into paragraphs', () => {
    const cases = [
        [['Olet luolan suulla.', ' ', 'Sisältä kuuluu ääniä.'], ['Olet luolan suulla.', 'Sisältä kuuluu ääniä.']],
        [['Pitkä lause jatkuu', 'toisella rivillä.'], ['Pitkä lause jatkuu toisella rivillä.']],
        [['Yksi', '', 'rivi'], ['Yksi rivi']],
        [[' ', 'Alku  ', '   ', '   ', 'Loppu\u0007'], ['Alku', 'Loppu']],
        [[], []],
    ];
    for (const [description, paragraphs] of cases) {
        const game = E.loadGame(luola({ places: [{ number: 0, description, choices: [], targets: [] }] }));
        assert.deepEqual(E.placeParagraphs(game.places.get(0)), paragraphs, JSON.stringify(description));
    }
});
