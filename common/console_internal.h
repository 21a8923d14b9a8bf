// Between the console and the other parts of the common layer.
#pragma once

#include <string_view>

// Shows the fatal message where the program's standard output is: on the
// screen model for a screen console, on standard output otherwise.
void writeFatalMessage(std::string_view message);
