// The --help texts of the desktop compilers (Pascal, BASIC, the page): their
// own first lines and output file name, the same questions and keys. Each
// compiler's usage is one whole text, as a translator sees it.
#pragma once

#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"

// The keys named at the end are fixed words here, while readYesNo gets its letters through
// translatedKey. A translation of this text must therefore name the same letters as the translated
// keys, or the help will mislead. Q is compared directly in editLineColours and stays Q in each
// language.
inline constexpr Message PascalUsageText = N_(
    "Käyttö: compile-pascal [--again NIMI]\n"
    "Kääntää Tarinakoneen pelin Pascal-ohjelmaksi (Turbo Pascal, fpc -Mtp).\n"
    "\n"
    "Kysyy projektin nimen, suurimman paikan numeron ja pelin ulkoasun:\n"
    "erotinrivin, vierityksen, reunakuvion, komentonäppäimet ja rivien värit.\n"
    "\n"
    "Lukee paikkatiedostot NIMI.0 ... NIMI.998 ja kirjoittaa NIMI.pas.\n"
    "Vastaukset jäävät tiedostoon NIMI.vastaukset; --again NIMI kääntää\n"
    "uudelleen niillä kysymättä mitään ja ilman ruutuja.\n"
    "\n"
    "  --again NIMI  kääntää projektin NIMI tallennetuilla vastauksilla\n"
    "  --help     näyttää tämän ohjeen\n"
    "  --version  näyttää version\n"
    "\n"
    "Näppäimet: vastaukset Enterillä, K/E kyllä tai ei; värieditorista\n"
    "lähdetään Q:lla. Ctrl-C lopettaa heti.\n");

// The extension .vastaukset is written out here and also defined as SavedAnswersExtension in
// front_end.h. Nothing ties the two together, so renaming the file means editing each of these
// help texts too. The adjacent literals join into one string before N_ sees them, which makes the
// whole help a single message.
inline constexpr Message BasicUsageText = N_(
    "Käyttö: compile-basic [--again NIMI]\n"
    "Kääntää Tarinakoneen pelin rivinumeroiduksi BASIC-ohjelmaksi (GW-BASIC,\n"
    "QBasic, PC-BASIC).\n"
    "\n"
    "Kysyy projektin nimen, suurimman paikan numeron ja pelin ulkoasun:\n"
    "erotinrivin, vierityksen, reunakuvion, komentonäppäimet ja rivien värit.\n"
    "\n"
    "Lukee paikkatiedostot NIMI.0 ... NIMI.998 ja kirjoittaa NIMI.bas.\n"
    "Vastaukset jäävät tiedostoon NIMI.vastaukset; --again NIMI kääntää\n"
    "uudelleen niillä kysymättä mitään ja ilman ruutuja.\n"
    "\n"
    "  --again NIMI  kääntää projektin NIMI tallennetuilla vastauksilla\n"
    "  --help     näyttää tämän ohjeen\n"
    "  --version  näyttää version\n"
    "\n"
    "Näppäimet: vastaukset Enterillä, K/E kyllä tai ei; värieditorista\n"
    "lähdetään Q:lla. Ctrl-C lopettaa heti.\n");

// The questions listed are those of runQuestionnaire, which the three compilers share. A question
// added or removed there has to be followed in this text and in the Pascal and BASIC ones.
inline constexpr Message HtmlUsageText = N_(
    "Käyttö: compile-html [--again NIMI]\n"
    "Kääntää Tarinakoneen pelin verkkosivuksi, joka toimii missä tahansa\n"
    "selaimessa ilman verkkoyhteyttä ja pelaa kuten Pascal-ohjelma.\n"
    "\n"
    "Kysyy projektin nimen, suurimman paikan numeron ja pelin ulkoasun:\n"
    "erotinrivin, vierityksen, reunakuvion, komentonäppäimet ja rivien värit.\n"
    "\n"
    "Lukee paikkatiedostot NIMI.0 ... NIMI.998 ja kirjoittaa NIMI.html.\n"
    "Vastaukset jäävät tiedostoon NIMI.vastaukset; --again NIMI kääntää\n"
    "uudelleen niillä kysymättä mitään ja ilman ruutuja.\n"
    "\n"
    "  --again NIMI  kääntää projektin NIMI tallennetuilla vastauksilla\n"
    "  --help     näyttää tämän ohjeen\n"
    "  --version  näyttää version\n"
    "\n"
    "Näppäimet: vastaukset Enterillä, K/E kyllä tai ei; värieditorista\n"
    "lähdetään Q:lla. Ctrl-C lopettaa heti.\n");
