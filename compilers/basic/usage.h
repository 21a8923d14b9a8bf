// compile-basic's command line: its name and --help text.
#pragma once

#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage BasicUsage{
    .name = "compile-basic",
    .usage = BasicUsageText,
    .takesAgain = true,
};
