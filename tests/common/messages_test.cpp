// The language of a run, the catalogue a program finds, and what a
// translated text gives.
#include "common/messages.h"

#include "common/console.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

// Stands in for the process environment. It is at namespace scope because the plain function below
// can't capture anything.
std::map<std::string, std::string> variables;
// Gives nullptr for a variable that is not set, as getenv does, so that unset and empty stay
// different. The pointer is good until `variables` is assigned again.
const char* variable(const char* name) {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
}
// The kit has catalogues of English and Swedish in this table.
bool catalogueExists(const std::string& language) { return language == "en" || language == "sv"; }

// One environment and the language code that must be chosen from it.
struct Case {
    std::map<std::string, std::string> environment;
    const char* language;
};

// The locale is the first non-empty one of LC_ALL, LC_MESSAGES and LANG; none at all, C or POSIX
// gives Finnish. In any other locale the LANGUAGE list goes first, and its first usable entry
// wins: "de:sv:en" gives sv, as de has no catalogue. Finnish needs no catalogue, so "fi" is
// accepted although catalogueExists denies it.
TEST(LanguageTest, FollowsTheVariablesInGettextsOrder) {
    const Case cases[] = {
        {{}, "fi"},
        {{{"LANG", "C"}}, "fi"},
        {{{"LANG", "POSIX"}}, "fi"},
        {{{"LANG", "C.UTF-8"}}, "fi"},
        {{{"LANG", "C.utf8"}, {"LANGUAGE", "en"}}, "fi"},  // LANGUAGE is not read in the C locale
        {{{"LANG", "fi_FI.UTF-8"}}, "fi"},
        {{{"LANG", "fi_FI@euro"}}, "fi"},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "en_GB"}}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "en"},  // no catalogue: English
        {{{"LANG", "sv_FI.UTF-8"}}, "sv"},
        {{{"LANG", "fi_FI.UTF-8"}, {"LANGUAGE", "en"}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fi"}}, "fi"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:sv:en"}}, "sv"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fi_FI.UTF-8"}}, "fi"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, "fi"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "fi_FI"}}, "en"},
        {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
    };
    for (const Case& c : cases) {
        variables = c.environment;
        // The cases have no names, so a failure shows the variables instead.
        std::string described;
        for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
        EXPECT_EQ(chooseLanguage(variable, catalogueExists), c.language) << described;
    }
}

TEST(LanguageTest, FinnishIsTheSourcesOwnBytes) {
    ASSERT_TRUE(useLanguage("fi"));
    constexpr Message text = N_("levy on täynnä");
    // Compares addresses, not letters: in Finnish, translate must give back the message's own
    // storage, not a copy.
    EXPECT_EQ(translate(text).data(), text.finnish.data());
    EXPECT_EQ(languageCode(), "fi");
}

TEST(LanguageTest, TheBuildsCatalogueGivesEnglishInCodePage437) {
    ASSERT_TRUE(useLanguage("en")) << "the build's share/locale/en has no catalogue";
    EXPECT_EQ(translate(N_("levy on täynnä")), "disk is full");
    EXPECT_EQ(languageCode(), "en");
    // A text that the catalogue does not have stays Finnish.
    EXPECT_EQ(translate(N_("ei tällaista tekstiä")), testing_support::cp437("ei tällaista tekstiä"));
    // The language is state shared by the whole process, so it is set back for the tests that run
    // after this one.
    useLanguage("fi");
}

// A catalogue of `language` with one text, made by msgfmt in `folder`.
void writeCatalogue(const std::filesystem::path& folder, const std::string& language, const std::string& entry) {
    // msgfmt writes into this folder but does not create it.
    std::filesystem::create_directories(folder / language / "LC_MESSAGES");
    // The entry with the empty msgid is the catalogue's header. It names the charset, which
    // matters because the texts hold letters outside ASCII. The caller's entries follow it.
    testing_support::writeBytes(folder / (language + ".po"),
                                "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entry);
    // The paths are relative to `folder`. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(testing_support::runCommand(folder, "msgfmt -o " + language + "/LC_MESSAGES/tarinakone.mo " + language +
                                                      ".po"),
              0);
}

TEST(LanguageTest, ACataloguesControlCharactersNeverReachTheScreen) {
    testing_support::TempDir folder;
    // The doubled backslashes reach the .po file as \t and \r, which msgfmt turns into a tab and a
    // CR, while Esc and DEL stand in the file as raw bytes. Each must come out as one question
    // mark, and the harmless "[2J" after Esc stays.
    writeCatalogue(folder.path, "en", "msgid \"levy on täynnä\"\nmsgstr \"\x1b[2Jdisk\\tis\\rfull\x7f → ✓\"\n");
    ASSERT_TRUE(useLanguage("en", folder.path.string()));
    // An arrow of code page 437's low glyphs would be a control byte too.
    EXPECT_EQ(translate(N_("levy on täynnä")), "?[2Jdisk?is?full? ? ?");
    useLanguage("fi");
}

TEST(LanguageTest, ATextAnotherLanguageLacksIsEnglish) {
    testing_support::TempDir folder;
    writeCatalogue(folder.path, "en", "msgid \"levy on täynnä\"\nmsgstr \"disk is full\"\n\n"
                                      "msgid \"laitevika\"\nmsgstr \"hardware failure\"\n");
    // Swedish gets only one of the two texts, so the other has to be looked up in the English
    // catalogue beside it.
    writeCatalogue(folder.path, "sv", "msgid \"laitevika\"\nmsgstr \"maskinvarufel\"\n");
    ASSERT_TRUE(useLanguage("sv", folder.path.string()));
    EXPECT_EQ(translate(N_("laitevika")), "maskinvarufel");
    EXPECT_EQ(translate(N_("levy on täynnä")), "disk is full");
    // The fallback is made text by text; the language of the run is still Swedish.
    EXPECT_EQ(languageCode(), "sv");
    useLanguage("fi");
}

// The source text decides: "disk\nfull" translates a text without a line end and becomes
// "disk?full", while "line\nline" keeps its own because "rivi\nrivi" has one.
TEST(LanguageTest, ALineEndStandsOnlyWhereTheSourceHasOne) {
    testing_support::TempDir folder;
    writeCatalogue(folder.path, "en", "msgid \"levy on täynnä\"\nmsgstr \"disk\\nfull\"\n\n"
                                      "msgid \"rivi\\nrivi\"\nmsgstr \"line\\nline\"\n");
    ASSERT_TRUE(useLanguage("en", folder.path.string()));
    EXPECT_EQ(translate(N_("levy on täynnä")), "disk?full");
    EXPECT_EQ(translate(N_("rivi\nrivi")), "line\nline");
    useLanguage("fi");
}

TEST(LanguageTest, AMissingOrBrokenCatalogueKeepsFinnish) {
    testing_support::TempDir folder;
    // The folder is still empty here, so this is the missing catalogue; the broken one is made
    // below.
    EXPECT_FALSE(useLanguage("en", folder.path.string()));
    std::filesystem::create_directories(folder.path / "en/LC_MESSAGES");
    testing_support::writeBytes(folder.path / "en/LC_MESSAGES/tarinakone.mo", "\x95\x04\x12\xde not a table");
    EXPECT_FALSE(useLanguage("en", folder.path.string()));
    // After both refusals the text is still Finnish, and in code page 437, so the expected UTF-8
    // literal is converted first.
    EXPECT_EQ(translate(N_("levy on täynnä")), testing_support::cp437("levy on täynnä"));
    useLanguage("fi");
}

TEST(LanguageTest, TheWindowTitleNamesThePlaceInTheRunsLanguage) {
    setWindowTitle("LUOLA", 3);
    // Relies on the language being Finnish at the start, as the other tests leave it. Only the end
    // of the title is compared.
    EXPECT_TRUE(windowTitle().ends_with(": LUOLA, paikka 3")) << windowTitle();
    ASSERT_TRUE(useLanguage("en"));
    setWindowTitle("LUOLA", 3);
    EXPECT_TRUE(windowTitle().ends_with(": LUOLA, place 3")) << windowTitle();
    useLanguage("fi");
}

// What writeFilled writes, as lines on the scripted console.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
    startScriptedConsole("");
    // Leaves the screen, so that the text lands in the output in one piece instead of in the cells
    // of rows.
    continueWithLines();
    writeFilled(text, values);
    // Copied while the console still runs, because stopConsole comes before the return.
    std::string shown(scriptedOutput());
    stopConsole();
    return shown;
}

// Marks are replaced in one pass over the text: a value "%2" put in for %1 stays "%2". A percent
// sign without a matching value is ordinary text, as in "100% of".
TEST(FilledSentence, EachMarkTakesItsValueOnce) {
    const std::string longName(200, 'n');
    struct Filled {
        std::string_view text;
        std::vector<std::string_view> values;
        std::string shown;
    };
    const Filled cases[] = {
        {"%1 - %2", {"a", "b"}, "a - b"},
        {"%2 before %1", {"a", "b"}, "b before a"},          // another word order
        {"%1%1", {"x"}, "xx"},
        {"100% of %1, 5%", {"it"}, "100% of it, 5%"},          // a lone % stays
        {"%3 and %0", {"a", "b"}, "%3 and %0"},                // no such value
        {"%1 ends with %", {"%2"}, "%2 ends with %"},          // a value is never searched
        {"", {"a"}, ""},
        // Long names of files: the line is written whole, past any row.
        {"%1.0 - %2.499 puuttuvat", {longName, longName}, longName + ".0 - " + longName + ".499 puuttuvat"},
    };
    for (const Filled& c : cases) {
        std::string shown;
        // An initializer_list can't be built from a vector, so the two lengths are spelled out. A
        // case must have one or two values; a third would be ignored.
        if (c.values.size() == 1) shown = filled(c.text, {c.values[0]});
        else shown = filled(c.text, {c.values[0], c.values[1]});
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST(LanguageTest, TheTestsFindAFinnishTextLeftOnAnEnglishScreen) {
    // Only the Finnish text is reported, not the names before it or the system's reason after it.
    EXPECT_EQ(testing_support::finnishTextsIn("maker: LUOLA.1: levy on täynnä (No space left)"),
              std::vector<std::string>{"levy on täynnä"});
    EXPECT_TRUE(testing_support::finnishTextsIn("maker: LUOLA.1: disk is full (No space left)").empty());
    // A sentence with values, by its pieces of words; a single word of it
    // ("paikan") may as well be an author's.
    const std::vector<std::string> found =
        testing_support::finnishTextsIn(" - paikan 3 valinta 2 vie paikkaan 7, jota ei käännetty");
    // The values 3, 2 and 7 cut the sentence into pieces, and the last piece, several words long,
    // is enough to recognise it.
    EXPECT_NE(std::find(found.begin(), found.end(), "jota ei käännetty"), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), "paikan"), found.end());
    // Finnish words alone are not reported: this sentence must give nothing, although "paikan" is
    // in it too.
    EXPECT_TRUE(testing_support::finnishTextsIn("Valitse paikan numero.").empty());
}

}  // namespace
