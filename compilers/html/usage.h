// compile-html's command line: its name and --help text.
#pragma once

#include "common/cp437.h"
#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage HtmlUsage{
    .name = "compile-html",
    .usage = TARINAKONE_DESKTOP_USAGE(
                 "Käyttö: compile-html [--again NIMI]\n"
                 "Kääntää Tarinakoneen pelin verkkosivuksi, joka toimii missä tahansa\n"
                 "selaimessa ilman verkkoyhteyttä ja pelaa kuten Pascal-ohjelma.\n",
                 "NIMI.html") ""_cp,
    .takesAgain = true,
};
