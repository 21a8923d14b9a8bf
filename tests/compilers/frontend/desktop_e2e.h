// The real desktop compilers (compile-pascal, compile-basic) in a tmux
// terminal: answering their first screens.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/tmux_session.h"

namespace desktop_e2e {

// Waits for the banner and answers it, then types the project's name and
// the highest number, each after its question shows and followed by Enter.
// Asserts: call it inside ASSERT_NO_FATAL_FAILURE.
inline void answerStart(testing_support::TmuxSession& s, std::string_view project, std::string_view highest) {
    ASSERT_TRUE(step(s, "\"Lisäpalikka\" Tarinakone Ohjelmaan", "x"));
    ASSERT_TRUE(step(s, "Antaisitko projektisi nimen", project, "Enter"));
    ASSERT_TRUE(step(s, "Mikä on suurin numerojatke pelissäsi?", highest, "Enter"));
}

}  // namespace desktop_e2e
