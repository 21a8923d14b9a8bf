// The walk of the to-do list typed into the real maker in tmux: each walk
// arrives at the authoring screen of its target, which the maker then
// writes under the target's number.
#include <gtest/gtest.h>

#include <regex>

#include "tests/check/check_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace check_testing;
using testing_support::TempDir;
using testing_support::TmuxSession;

namespace {

// One to-do entry of the report: an unwritten place and the choice digits that lead to it from
// place 0, one digit per place passed.
struct Walk {
    int target;
    std::string keys;
};

std::vector<Walk> walksOf(const std::string& json) {
    std::vector<Walk> walks;
    // The delimiter re is needed because the pattern itself contains )", which would end a plain
    // raw string. The match is strict on field order and spacing, so an entry in another shape is
    // skipped and shows up only as a wrong count of walks.
    static const std::regex entry(R"re(\{"place":\d+,"choice":\d+,"target":(\d+),"walk":"(\d*)"\})re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it)
        walks.push_back(Walk{std::stoi((*it)[1]), (*it)[2]});
    return walks;
}

// Places 2, 4 and 5 are targets without a file. From place 0, choice 2 leads to 2; choices 1, 3 to
// 4; and 1, 2, 3 to 5, hence the keys 2, 13 and 123.
const ProjectFiles WalkProject = {
    {0, place({"Aukio."}, {{"Itään.", "1"}, {"Länteen.", "2"}, {"Loppuun.", "999"}})},
    {1, place({"Itäinen metsä."}, {{"Takaisin.", "0"}, {"Puuhun.", "3"}, {"Kuoppaan.", "4"}})},
    {3, place({"Puun latva."}, {{"Alas.", "1"}, {"Lennä.", "999"}, {"Pesään.", "5"}})},
};

}  // namespace

TEST(CheckProjectWalks, EachWalkArrivesAtTheAuthoringScreenOfItsTarget) {
    TempDir checkDir;
    writeProject(checkDir.path, "LUOLA", WalkProject);
    CheckRun run = runCheck(checkDir.path, {"--json", "LUOLA"});
    std::vector<Walk> walks = walksOf(run.output);
    // Fatal, since the indexing below needs three entries.
    ASSERT_EQ(walks.size(), 3u) << run.output;
    EXPECT_EQ(walks[0].keys, "2");
    EXPECT_EQ(walks[1].keys, "13");
    EXPECT_EQ(walks[2].keys, "123");

    for (const Walk& walk : walks) {
        SCOPED_TRACE("walk " + walk.keys);
        // A fresh project for each walk, as the maker adds a file to it.
        TempDir dir;
        writeProject(dir.path, "LUOLA", WalkProject);
        TmuxSession maker(testing_support::shellQuote(testing_support::binaryDir() / "maker"), dir.path);
        ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
        ASSERT_TRUE(step(maker, "Aukio.", walk.keys));

        // Written here, the place gets the target's number.
        ASSERT_TRUE(step(maker, "No mitä nyt tapahtuu ??", "#", "Enter"));
        ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Loppuun.", "Enter"));
        ASSERT_TRUE(step(maker, "Kone ehdottaa:", "L"));
        ASSERT_TRUE(step(maker, "B)Lopettaa?", "B"));
        ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();

        std::vector<std::string> expected = {"LUOLA.0", "LUOLA.1", "LUOLA.3", "LUOLA." + std::to_string(walk.target)};
        // The new name is appended last, but LUOLA.2 belongs before LUOLA.3 in the sorted listing.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(testing_support::directoryEntries(dir.path), expected);
    }
}
