// The command lines of compile-ti85 and compile-ti86: their names and
// --help texts, which differ only in the model's number. Each is one whole
// text, as a translator sees it.
#pragma once

#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"

// The doubled backslashes print as a single backslash followed by n, so the sample command shown
// to the user is printf 'LUOLA\n20\n', which feeds the two answers as two lines. takesCount goes
// with the second argument, MÄÄRÄ, in the first line of the text.
inline constexpr ProgramUsage Ti85Usage{
    .name = "compile-ti85",
    .usage = N_("Käyttö: compile-ti85 [NIMI MÄÄRÄ]\n"
                "Kääntää Tarinakoneen pelin TI-85-laskimen ohjelmaksi.\n"
                "\n"
                "Kysyy vakiosyötteestä kaksi riviä: projektin nimen ja montako paikkaa\n"
                "käännetään, esimerkiksi: printf 'LUOLA\\n20\\n' | compile-ti85\n"
                "Samat vastaukset komentoriviltä, ilman kysymyksiä: compile-ti85 LUOLA 20\n"
                "\n"
                "Lukee paikkatiedostot NIMI.0, NIMI.1, ... ja kirjoittaa NIMI.txt.\n"
                "\n"
                "  --help     näyttää tämän ohjeen\n"
                "  --version  näyttää version\n"
                "\n"
                "Näppäimet: Ctrl-C lopettaa heti, Ctrl-D päättää syötteen.\n"),
    .takesCount = true};
// The model number stands in .name and four times in the text: the usage line, the description and
// both sample commands. A change of wording has to be made in the TI-85 text as well, because
// neither text is built from the other. Both constants are inline, so every source file that
// includes the header shares one object.
inline constexpr ProgramUsage Ti86Usage{
    .name = "compile-ti86",
    .usage = N_("Käyttö: compile-ti86 [NIMI MÄÄRÄ]\n"
                "Kääntää Tarinakoneen pelin TI-86-laskimen ohjelmaksi.\n"
                "\n"
                "Kysyy vakiosyötteestä kaksi riviä: projektin nimen ja montako paikkaa\n"
                "käännetään, esimerkiksi: printf 'LUOLA\\n20\\n' | compile-ti86\n"
                "Samat vastaukset komentoriviltä, ilman kysymyksiä: compile-ti86 LUOLA 20\n"
                "\n"
                "Lukee paikkatiedostot NIMI.0, NIMI.1, ... ja kirjoittaa NIMI.txt.\n"
                "\n"
                "  --help     näyttää tämän ohjeen\n"
                "  --version  näyttää version\n"
                "\n"
                "Näppäimet: Ctrl-C lopettaa heti, Ctrl-D päättää syötteen.\n"),
    .takesCount = true};
