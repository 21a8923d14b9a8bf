// The --help text of the desktop compilers (Pascal, BASIC, the page): their
// own first lines and output file name, the same questions and keys. A
// plain literal, so that each compiler's usage is one literal, turned into
// code page 437 whole.
#pragma once

#include "common/program_options.h"

#define TARINAKONE_DESKTOP_USAGE(heading, output) \
    heading \
    "\n" \
    "Kysyy projektin nimen, suurimman paikan numeron ja pelin ulkoasun:\n" \
    "erotinrivin, vierityksen, reunakuvion, komentonäppäimet ja rivien värit.\n" \
    "\n" \
    "Lukee paikkatiedostot NIMI.0 ... NIMI.998 ja kirjoittaa " output ".\n" \
    "Vastaukset jäävät tiedostoon NIMI.vastaukset; --again NIMI kääntää\n" \
    "uudelleen niillä kysymättä mitään ja ilman ruutuja.\n" \
    "\n" \
    "  --again NIMI  kääntää projektin NIMI tallennetuilla vastauksilla\n" \
    TARINAKONE_HELP_LINES \
    "\n" \
    "Näppäimet: vastaukset Enterillä, K/E kyllä tai ei; värieditorista\n" \
    "lähdetään Q:lla. Ctrl-C lopettaa heti.\n"
