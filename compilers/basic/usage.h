// compile-basic's command line: its name and --help text.
#pragma once

#include "common/cp437.h"
#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage BasicUsage{
    .name = "compile-basic",
    .usage = TARINAKONE_DESKTOP_USAGE(
                 "Käyttö: compile-basic [--again NIMI]\n"
                 "Kääntää Tarinakoneen pelin rivinumeroiduksi BASIC-ohjelmaksi (GW-BASIC,\n"
                 "QBasic, PC-BASIC).\n",
                 "NIMI.bas") ""_cp,
    .takesAgain = true,
};
