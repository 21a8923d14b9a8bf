// compile-pascal's command line: its name and --help text.
#pragma once

#include "common/cp437.h"
#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage PascalUsage{
    .name = "compile-pascal",
    .usage = TARINAKONE_DESKTOP_USAGE(
                 "Käyttö: compile-pascal [--again NIMI]\n"
                 "Kääntää Tarinakoneen pelin Pascal-ohjelmaksi (Turbo Pascal, fpc -Mtp).\n",
                 "NIMI.pas") ""_cp,
    .takesAgain = true,
};
