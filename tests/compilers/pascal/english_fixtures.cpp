/*
 * Builds the input for tests that compile a game in English and changes the language they run in.
 * writeGame leaves place files and an answers file in a directory, and runInEnglish then starts a
 * compiler there as a separate process with an English environment. EnglishCatalogue instead
 * switches the language inside the test process, for tests that call a generator directly.
 */
#include "tests/compilers/pascal/english_fixtures.h"

#include <fstream>
#include <vector>

#include "common/messages.h"
#include "tests/support/tmux_session.h"

namespace english_fixtures {

using namespace testing_support;

void writeGame(const std::filesystem::path& dir, bool scrollingAndColours) {
    const std::string game(Game);
    writeBytes(dir / (game + ".0"),
               placeFileBytes({{"You stand at the mouth of a cave.", "Water drips somewhere inside."},
                               {"Go into the cave.", "Knock on the green door.", "Go home to sleep."},
                               {"1", "7", "999"}}));
    writeBytes(dir / (game + ".1"),
               placeFileBytes({{"It is dark and damp in the cave.", "An old torch lies at your feet."},
                               {"Light the torch.", "Go back out.", "Look at the map."},
                               {"999", "0", "2"}}));
    writeBytes(dir / (game + ".2"),
               placeFileBytes({{"The map shows ten roads."},
                               {"Road one.", "Road two.", "Road three.", "Road four.", "Road five.", "Road six.",
                                "Road seven.", "Road eight.", "Road nine.", "Road ten."},
                               {"0", "0", "0", "0", "0", "0", "0", "0", "0", "999"}}));
    // Only the first "=" of a line divides name from value, so "reunamerkki==" sets the frame to
    // "=".
    std::vector<std::string> answers = {"suurin=9", "erotin=)", scrollingAndColours ? "rullaus=K" : "rullaus=E",
                                        "reunamerkki==", "komentonapit=ABCDEFGHIJ",
                                        cp437(scrollingAndColours ? "värit=K" : "värit=E")};
    if (scrollingAndColours)
        for (int row = 1; row <= 36; ++row)
            answers.push_back("rivi " + std::to_string(row) + " = " + std::to_string(row % 15 + 1) + " " +
                              std::to_string(row % 8));
    std::string bytes;
    for (const std::string& line : answers) bytes += line + "\r\n";
    writeBytes(dir / (game + ".vastaukset"), bytes);
}

int runInEnglish(const std::filesystem::path& dir, const std::string& command) {
    // Only the directory is quoted, so the shell still splits the command into program and
    // arguments. The empty input keeps a program that asks something from waiting.
    return runCommand(dir, "env " + englishEnvironment() + " " + shellQuote(binaryDir().string()) + "/" + command +
                               " < /dev/null > out 2>&1");
}

std::string hostileText(std::string_view english) {
    // The English words stay unbroken in the middle, so a test can still look for them on the
    // screen.
    return "*)}{'\"\\</script><!--\x01\n" + std::string(english) + "\t" + std::string(300, 'x') + "'*)";
}

EnglishCatalogue::EnglishCatalogue(const std::filesystem::path& folder)
    : found(useLanguage("en", folder.string())) {}

// The language belongs to the whole process, so it is set back even when a test leaves its scope
// early.
EnglishCatalogue::~EnglishCatalogue() { useLanguage("fi"); }

}  // namespace english_fixtures
