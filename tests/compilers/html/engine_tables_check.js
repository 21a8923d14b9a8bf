// The engine's code page 437 table and scan codes against the kit's C++
// ones (common/cp437.h, common/scan_codes.h), as the program kit_tables
// writes them:
//   node engine_tables_check.js build/tests/html_kit_tables
// Run directly (not with `node --test`): it needs that program.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const E = require(path.join(__dirname, '../../../compilers/html/engine.js'));

const writer = process.argv[2];
if (!writer) throw new Error('usage: node engine_tables_check.js <the html_kit_tables program>');
const kit = JSON.parse(execFileSync(writer, { encoding: 'utf8' }));

test('every code page 437 byte shows the glyph of the kit\'s table', () => {
    assert.equal(kit.cp437.length, 256);
    assert.equal(E.Cp437.length, 256);
    for (let b = 0; b < 256; ++b) {
        const expected = String.fromCodePoint(kit.cp437[b]);
        assert.equal(E.Cp437[b], expected,
            `byte ${b}: the engine shows U+${E.Cp437[b].codePointAt(0).toString(16).toUpperCase()}, ` +
            `the kit U+${kit.cp437[b].toString(16).toUpperCase()}`);
    }
});

test('every extended key gives the kit\'s scan code and is named by it', () => {
    for (const [key, code] of Object.entries(kit.scanCodes)) {
        // F5 stays the browser's reload.
        assert.deepEqual(E.keyBytes({ key }), key === 'F5' ? null : [0, code], key);
        assert.equal(E.keyName(0, code), key.replace('Arrow', ''), `scan code ${code}`);
    }
});

test('the engine names no scan code that the kit does not have', () => {
    const named = new Map(Object.entries(kit.scanCodes).map(([key, code]) => [key.replace('Arrow', ''), code]));
    for (let code = 0; code < 256; ++code) {
        const name = E.keyName(0, code);
        if (name === 'Erikoisnäppäin') continue;
        assert.ok(named.has(name), `the engine names scan code ${code} ${name}, the kit has no such key`);
        assert.equal(named.get(name), code, name);
    }
});
