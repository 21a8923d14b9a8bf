// The command lines of compile-ti85 and compile-ti86: their names and
// --help texts, which differ only in the model's number.
#pragma once

#include "common/cp437.h"
#include "common/program_options.h"

#define TARINAKONE_CALCULATOR_USAGE(model) \
    "Käyttö: compile-ti" model " [NIMI MÄÄRÄ]\n" \
    "Kääntää Tarinakoneen pelin TI-" model "-laskimen ohjelmaksi.\n" \
    "\n" \
    "Kysyy vakiosyötteestä kaksi riviä: projektin nimen ja montako paikkaa\n" \
    "käännetään, esimerkiksi: printf 'LUOLA\\n20\\n' | compile-ti" model "\n" \
    "Samat vastaukset komentoriviltä, ilman kysymyksiä: compile-ti" model " LUOLA 20\n" \
    "\n" \
    "Lukee paikkatiedostot NIMI.0, NIMI.1, ... ja kirjoittaa NIMI.txt.\n" \
    "\n" \
    TARINAKONE_HELP_LINES \
    "\n" \
    "Näppäimet: Ctrl-C lopettaa heti, Ctrl-D päättää syötteen.\n"

inline constexpr ProgramUsage Ti85Usage{.name = "compile-ti85",
                                         .usage = TARINAKONE_CALCULATOR_USAGE("85") ""_cp,
                                         .takesCount = true};
inline constexpr ProgramUsage Ti86Usage{.name = "compile-ti86",
                                         .usage = TARINAKONE_CALCULATOR_USAGE("86") ""_cp,
                                         .takesCount = true};

#undef TARINAKONE_CALCULATOR_USAGE
