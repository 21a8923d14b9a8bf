// The front end and the report in English on the scripted console: the
// sentences' values in the translation's own places, every report line
// whole within a row at its widest values, the Y/N of the questions, and
// the colour editor's row number after its words.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/messages.h"
#include "compilers/report/compile_report.h"
#include "tests/compilers/frontend/front_end_fixture.h"

using namespace frontend_test;
using namespace std::string_literals;

namespace {

// Each test in English, and Finnish again after it.
class InEnglish : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        ASSERT_TRUE(useLanguage("en")) << "the build's share/locale/en has no catalogue";
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        useLanguage("fi");
    }
};

// The numbers of a line, in order of size: a translation may move them
// but neither lose nor repeat one.
std::vector<long> numbersIn(const std::string& line) {
    std::vector<long> numbers;
    for (std::size_t i = 0; i < line.size();) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        numbers.push_back(std::stol(line.substr(i, end - i)));
        i = end;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A report of every kind of problem at its widest values: place 998, the
// choice 10, the description line 15, a six-digit BASIC line, a target
// line of 80 characters, and more problems than are listed.
void noteEveryKind(DesktopCompile& compile) {
    countCompiledPlace(compile.report, 998);
    noteProblem(compile.report, compileProblem(ProblemKind::MissingTarget, 998, 10, 997));
    LineText target = makeText<LineCapacity>(std::string(80, 'x'));
    noteTargetOutOfRange(compile.report, 10, target);
    noteShortenedText(compile.report, PlaceLine::Description, 15);
    noteShortenedText(compile.report, PlaceLine::Choice, 10);
    noteBasicLineOverflow(compile.report, 998, 100009);
    for (int i = 0; i < ShownProblemLimit; ++i)
        noteProblem(compile.report, compileProblem(ProblemKind::MissingTarget, 998, 1, 997));
}

std::vector<std::string> reportLines(DesktopCompile& compile) {
    std::vector<std::string> lines = testing_support::splitCrlfLines(desktopReport(compile, ".pas"));
    stopConsole();
    return lines;
}

TEST_F(FrontEndTest, EnglishReportLinesKeepTheirValuesAndFitARow) {
    // The same report in both languages, line by line.
    std::vector<std::string> finnish;
    std::vector<std::string> english;
    for (const char* language : {"fi", "en"}) {
        ASSERT_TRUE(useLanguage(language));
        startDesktopCompile(compile, TargetLanguage::Basic);
        compile.project.assign("LUOLA");
        compile.presentPlaces[998] = true;  // place 0 is missing
        noteEveryKind(compile);
        startScriptedConsole("");
        (language == "fi"s ? finnish : english) = reportLines(compile);
    }
    useLanguage("fi");
    ASSERT_EQ(english.size(), finnish.size());
    ASSERT_EQ(english.size(), 2u + ShownProblemLimit + 1u);
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_NE(english[i], finnish[i]);
        EXPECT_EQ(numbersIn(english[i]), numbersIn(finnish[i])) << english[i] << "\n" << finnish[i];
        EXPECT_EQ(english[i].find("%"), std::string::npos) << english[i];
        // A line of the screen; the target line itself is the author's and
        // may make its own line longer.
        if (english[i].find("xxxxxxxx") == std::string::npos) {
            EXPECT_LT(english[i].size(), 80u) << english[i];
        }
    }
    std::string all;
    for (const std::string& line : english) all += line + "\n";
    EXPECT_EQ(testing_support::finnishTextsIn(testing_support::utf8(all)), std::vector<std::string>{}) << all;
}

TEST_F(InEnglish, NoPlaceLinesOfEveryRange) {
    Project project = makeText<NameCapacity>("LUOLA");
    for (long lastProbed : {-5L, 0L, 12L}) {
        ScriptRun run = runScript("", [&] { endWithoutPlaces(project, ".bas", lastProbed); });
        EXPECT_EQ(run.stop, Stop::Ended);
        EXPECT_EQ(run.exitCode, NoPlaceCode);
        const std::string shown(scriptedOutput());
        stopConsole();
        EXPECT_NE(shown.find("LUOLA.bas"), std::string::npos) << shown;
        EXPECT_NE(shown.find(lastProbed < 0 ? "-5" : lastProbed == 0 ? "LUOLA.0 " : "LUOLA.0 - LUOLA.12 "),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find('%'), std::string::npos) << shown;
        EXPECT_EQ(testing_support::finnishTextsIn(testing_support::utf8(shown)), std::vector<std::string>{}) << shown;
    }
}

TEST_F(InEnglish, YesAndNoAreYAndNAndTheFinnishKeysArePassedOver) {
    struct Case {
        std::string keys;
        bool answer;
        std::size_t left;
    };
    const Case cases[] = {
        {"y", true, 0},
        {"Y", true, 0},
        {"n", false, 0},
        {"N", false, 0},
        {"kKeE\r x" "n" "y", false, 1},
        {"\0Yy"s, true, 0},  // an extended key is no answer
        {"\0Nn"s, false, 0},
    };
    for (const Case& c : cases) {
        bool answer = !c.answer;
        ScriptRun result = runScript(c.keys, [&] { answer = readYesNo(); });
        ASSERT_EQ(result.stop, Stop::Returned) << c.keys;
        EXPECT_EQ(answer, c.answer) << c.keys;
        EXPECT_EQ(scriptedKeysLeft(), c.left) << c.keys;
        stopConsole();
    }
    // Through the questionnaire: Y to scrolling asks question 3, Y to the
    // colours opens the editor.
    ScriptRun result = runScript(")\ry" "-\r" "ABCDEFGHIJ" "y", questionnaire());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    EXPECT_TRUE(compile.settings.scrolling);
    EXPECT_EQ(compile.settings.frameChar, '-');
    EXPECT_TRUE(compile.settings.useColours);
}

TEST_F(InEnglish, ColourEditorShowsTheCursorRowOneBlankAfterItsWords) {
    ScriptRun result = runScript("2222222222" "2", colourEditor());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    const std::string row = screenRow(3).substr(39);
    const std::string words(translate(N_("Kursori on nyt rivilla")));
    ASSERT_EQ(row.substr(0, words.size()), words);
    EXPECT_EQ(row.substr(words.size(), 4), " 12 ");
    EXPECT_EQ(row.find_first_not_of(' ', words.size() + 3), std::string::npos) << row;
}

}  // namespace
