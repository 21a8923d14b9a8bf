// Two makers on one project folder. Maker A shows a place; maker B (another
// terminal, or a `git pull`) changes its file; then A adds a choice. Each
// maker has its own state: A's is the fixture's, which B's runs leave as
// it was for A's next keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;
using testing_support::cp437;

namespace {

class TwoMakersTest : public MakerTest {
protected:
    // Maker A: the title, then place 0 on the screen.
    void showPlaceZeroInA() {
        ScriptRun run = runScript(projectLine(), [&] { runMaker(state); });
        ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
        ASSERT_EQ(screenRow(1), padded("Alku."));
        stopConsole();
    }
    // Maker B: a whole run of its own on the same folder.
    void runB(const std::string& keys) {
        MakerState b;
        ScriptRun run = runScript(projectLine() + cp437(keys), [&] { runMaker(b); });
        ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
        stopConsole();
    }
    // Maker A again, from where it was: "0" has been pressed on place 0.
    bool addChoiceInA(const std::string& keys) {
        bool added = false;
        ScriptRun run = runScript(cp437(keys), [&] { added = addChoice(state); });
        EXPECT_EQ(run.stop, Stop::Returned);
        EXPECT_EQ(scriptedKeysLeft(), 0u);
        return added;
    }
};

TEST_F(TwoMakersTest, AChoiceAddedMeanwhileIsKept) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Yksi."}, {999}));
    showPlaceZeroInA();
    runB("0Toinen, B:n.\rL");
    ASSERT_EQ(placeFileBytes(0), placeBytes({"Alku."}, {"Yksi.", "Toinen, B:n."}, {999, 999}));

    EXPECT_TRUE(addChoiceInA("Kolmas, A:n.\rL"));
    EXPECT_EQ(placeFileBytes(0), placeBytes({"Alku."}, {"Yksi.", "Toinen, B:n.", "Kolmas, A:n."}, {999, 999, 999}));
    EXPECT_EQ(state.currentPlace, 999);
}

TEST_F(TwoMakersTest, AnEditMeanwhileIsKeptAndItsGapFilled) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Yksi.", "Kaksi."}, {999, 999}));
    showPlaceZeroInA();
    // By hand (or by a pull): a new description and choice 1 taken out.
    const std::string edited = placeBytes({"Uusi alku."}, {"", "Kaksi."}, {0, 999});
    writePlaceFile(0, edited);

    EXPECT_TRUE(addChoiceInA("A:n.\rL"));
    EXPECT_EQ(placeFileBytes(0), placeBytes({"Uusi alku."}, {"A:n.", "Kaksi."}, {999, 999}));
}

TEST_F(TwoMakersTest, APlaceFilledMeanwhileIsNotWritten) {
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i) nine.push_back("Valinta " + std::to_string(i) + ".");
    writePlaceFile(0, placeBytes({"Alku."}, nine, {999, 999, 999, 999, 999, 999, 999, 999, 999}));
    showPlaceZeroInA();
    runB("0Kymmenes, B:n.\rL");
    const std::string full = placeFileBytes(0);

    // The notice waits for one key; then the place is shown again.
    EXPECT_FALSE(addChoiceInA("A:n.\rL "));
    EXPECT_EQ(placeFileBytes(0), full);
    EXPECT_EQ(state.currentPlace, 0);
    EXPECT_NE(console_test::screenText().find(
                  cp437("Paikka täyttyi toisaalla sillä välin: valintaa ei tallennettu.\nPaina jotain näppäintä.")),
              std::string::npos)
        << testing_support::utf8(console_test::screenText());
}

TEST_F(TwoMakersTest, ANewPlaceWrittenMeanwhileIsNotReplaced) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Eteenpäin."}, {1}));
    // A has found no place 1 and starts writing it; B writes place 1 first.
    runB("1B:n kuvaus.\r#\rB:n valinta.\rL");
    const std::string bs = placeFileBytes(1);
    ASSERT_EQ(bs, placeBytes({"B:n kuvaus."}, {"B:n valinta."}, {999}));

    state.currentPlace = 1;
    clearPlace(state.placeRecord);
    ScriptRun run = runScript(cp437("A:n kuvaus.\r#\rA:n valinta.\rL "), [&] { authorPlace(state); });
    EXPECT_EQ(run.stop, Stop::Returned);
    EXPECT_EQ(scriptedKeysLeft(), 0u);
    EXPECT_EQ(placeFileBytes(1), bs);
    EXPECT_EQ(state.currentPlace, 1);  // the main loop shows B's place next
    EXPECT_NE(console_test::screenText().find(cp437("Paikka kirjoitettiin toisaalla sillä välin: tätä ei tallennettu.")),
              std::string::npos)
        << testing_support::utf8(console_test::screenText());
}

TEST_F(TwoMakersTest, APlaceRemovedMeanwhileIsWrittenAsShown) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Yksi."}, {999}));
    showPlaceZeroInA();
    std::filesystem::remove(placePath(0));

    EXPECT_TRUE(addChoiceInA("Kaksi.\rL"));
    EXPECT_EQ(placeFileBytes(0), placeBytes({"Alku."}, {"Yksi.", "Kaksi."}, {999, 999}));
}

}  // namespace
