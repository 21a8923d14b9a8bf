// The real maker in English in a real terminal (tmux): the README's road
// of a small game, walked with the English keys, both in the locale
// en_US.UTF-8 and with LANGUAGE=en beside a Finnish locale; and the sample
// game of examples/ walked to its happy end. On every screen on the way no
// text of the kit is left in Finnish (the sample's places are the author's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/maker/maker_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace maker_testing;
using testing_support::TmuxSession;

namespace {

std::string makerIn(const std::string& environment) {
    return "env " + environment + " " + testing_support::shellQuote(testing_support::binaryDir() / "maker");
}

// A step of the walk (as `step`) that first finds no Finnish text of the
// kit on the screen where `waitFor` shows.
::testing::AssertionResult englishStep(TmuxSession& session, std::string_view waitFor, std::string_view text,
                                       std::string_view keys = {}) {
    if (!session.waitForText(waitFor))
        return ::testing::AssertionFailure() << "no \"" << waitFor << "\" on the screen:\n" << session.screenText();
    std::vector<std::string> finnish = testing_support::finnishTextsIn(session.screenText());
    if (!finnish.empty()) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "Finnish texts of the kit on the screen of \"" << waitFor << "\":";
        for (const std::string& found : finnish) failure << "\n  " << found;
        return failure << "\n" << session.screenText();
    }
    if (!text.empty()) session.sendText(text);
    if (!keys.empty()) session.sendKey(keys);
    return ::testing::AssertionSuccess();
}

struct Language {
    const char* name;
    std::string (*environment)();
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

class EnglishMakerRoad : public ::testing::TestWithParam<Language> {};

// The README's small game; then back at place 0 (A), a choice added that
// leads to place 1 picked on the browser (B, 6, Q), and B on GAME OVER.
TEST_P(EnglishMakerRoad, TheReadmeRoadOfASmallGameWithTheEnglishKeys) {
    testing_support::TempDir dir;
    TmuxSession maker(makerIn(GetParam().environment()), dir.path);
    ASSERT_TRUE(englishStep(maker, "[Start a new project]", "MINI", "Enter"));
    ASSERT_TRUE(englishStep(maker, "Describe the situation where the game begins", "You are in a dark forest.", "Enter"));
    maker.sendText("A light shows far away.");
    maker.sendKey("Enter");
    maker.sendText("#");
    maker.sendKey("Enter");
    ASSERT_TRUE(englishStep(maker, "Well, what do you do?", "Walk towards the light.", "Enter"));
    ASSERT_TRUE(englishStep(maker, "The machine suggests: place 1", "", "Enter"));
    ASSERT_TRUE(englishStep(maker, "So, what happens now?", "The light comes from the window of a small hut.", "Enter"));
    maker.sendText("#");
    maker.sendKey("Enter");
    ASSERT_TRUE(englishStep(maker, "Well, what do you do?", "Knock on the door.", "Enter"));
    ASSERT_TRUE(englishStep(maker, "The machine suggests: place 2", "E"));

    ASSERT_TRUE(englishStep(maker, "B) Quit?", "A"));
    ASSERT_TRUE(maker.waitForText("0) HEY!! I've got an idea of what else could be done here")) << maker.screenText();
    EXPECT_EQ(maker.row(5), "1)  Walk towards the light.");
    ASSERT_TRUE(englishStep(maker, "0) HEY!!", "0"));
    ASSERT_TRUE(englishStep(maker, "Well, what do you do?", "Look around.", "Enter"));
    ASSERT_TRUE(englishStep(maker, "The machine suggests: place 2", "B"));
    ASSERT_TRUE(englishStep(maker, "Place = 0", "6"));
    ASSERT_TRUE(englishStep(maker, "Place = 1", "q"));
    ASSERT_TRUE(maker.waitForText("1)  Knock on the door.")) << maker.screenText();
    EXPECT_EQ(maker.row(1), "The light comes from the window of a small hut.");
    ASSERT_TRUE(englishStep(maker, "1)  Knock on the door.", "1"));
    ASSERT_TRUE(englishStep(maker, "B) Quit?", "B"));
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
    EXPECT_EQ(maker.sttyAfter(), maker.sttyBefore());

    EXPECT_EQ(testing_support::readBytes(dir.path / "MINI.0"),
              placeBytes({"You are in a dark forest.", "A light shows far away."},
                         {"Walk towards the light.", "Look around."}, {1, 1}));
    EXPECT_EQ(testing_support::readBytes(dir.path / "MINI.1"),
              placeBytes({"The light comes from the window of a small hut."}, {"Knock on the door."}, {999}));
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"MINI.0", "MINI.1"}));
}

INSTANTIATE_TEST_SUITE_P(English, EnglishMakerRoad,
                         ::testing::Values(Language{"Locale", testing_support::englishEnvironment},
                                           Language{"LanguageVariable", testing_support::languageEnEnvironment}),
                         [](const ::testing::TestParamInfo<Language>& param) { return std::string(param.param.name); });

// The README's walk of the sample game, in English: its places stay the
// author's Finnish, the maker's own texts are English.
TEST(EnglishMakerInTerminal, TheSampleGameWalkedToItsEnd) {
    testing_support::TempDir dir;
    for (int place = 0; place <= 5; ++place) {
        const std::string name = "LUOLA." + std::to_string(place);
        std::filesystem::copy_file(testing_support::sourceDir() / "examples" / name, dir.path / name);
    }
    TmuxSession maker(makerIn(testing_support::englishEnvironment()), dir.path);
    ASSERT_TRUE(englishStep(maker, "[Start a new project]", "LUOLA", "Enter"));
    for (const char* choice : {"1)  Mene luolaan.", "1)  Sytytä soihtu tulitikulla.", "1)  Mene vasemmalle.",
                               "1)  Sukella järveen.", "1)  Juhli löytöäsi."}) {
        ASSERT_TRUE(maker.waitForText("0) HEY!! I've got an idea")) << maker.screenText();
        ASSERT_TRUE(englishStep(maker, choice, "1"));
    }
    ASSERT_TRUE(englishStep(maker, "B) Quit?", "B"));
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
}

}  // namespace
