// compile-html's command line: its name and --help text.
#pragma once

#include "common/program_options.h"
#include "compilers/frontend/desktop_usage.h"

inline constexpr ProgramUsage HtmlUsage{
    .name = "compile-html",
    .usage = HtmlUsageText,
    .takesAgain = true,
};
