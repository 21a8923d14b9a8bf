// compile-pascal's command line: its name and --help text.
#pragma once

#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage PascalUsage{
    .name = "compile-pascal",
    .usage = PascalUsageText,
    .takesAgain = true,
};
