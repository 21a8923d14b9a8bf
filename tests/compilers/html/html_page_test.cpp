// compile-html: its front-end variant, the page it writes, the data of the
// page read back by the real engine in Node, and the page written whole or
// not at all.
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "compilers/html/compile_html.h"
#include "compilers/html/html_generator.h"
#include "compilers/html/zip_file.h"
#include "compilers/pascal/pascal_generator.h"
#include "game/game_rules.h"
#include "compilers/report/compile_report.h"
#include "tests/support/child_run.h"
#include "tests/compilers/frontend/front_end_fixture.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/tmux_session.h"

using namespace frontend_test;
using namespace testing_support;
using namespace std::string_literals;

namespace {

// Answers in the order the screens ask: banner key, project, highest number 5, separator, "e"
// against scrolling, ten choice keys, "e" against colours. No frame is asked for without
// scrolling.
const std::string LuolaKeys = "x" "LUOLA\r" "5\r" ")\r" "e" "ABCDEFGHIJ" "e";

std::string jsonText(unsigned char byte) {
    char out[6];
    return std::string(out, jsonTextChars(byte, out));
}

// Six characters again hold the longest result, &quot;.
std::string htmlText(unsigned char byte) {
    char out[6];
    return std::string(out, htmlTextChars(byte, out));
}

// The search goes on one byte after each hit, so overlapping occurrences count separately.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Two lowercase digits a byte, the form in which Node's Buffer prints hex, so the two sides can be
// compared as text. The loop variable is unsigned because a negative char would index outside
// Digits.
std::string hex(std::string_view bytes) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(Digits[c >> 4]);
        out.push_back(Digits[c & 15]);
    }
    return out;
}

class HtmlCompiler : public FrontEndTest {};

}  // namespace

// Three runs share one console, so stopConsole must come between them, and each screen must be
// read before it is closed.
TEST_F(HtmlCompiler, OwnBannerAndHeadingWithThePascalQuotePairAndLimits) {
    compile.language = TargetLanguage::Html;
    // With no keys at all the run stops at its first wait, which leaves the banner on the screen
    // to be read.
    ASSERT_EQ(runScript("", frontEnd()).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(11), padded("║  HTML-kääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan" + std::string(26, ' ') + "║"));
    EXPECT_NE(screenRow(12).find("verkkosivu"), std::string::npos) << screenRow(12);
    stopConsole();

    TempDir dir;
    pascal_fixtures::writeLuolaFiles(dir.path);
    {
        // The page is written into the current directory, so the run happens inside the temporary
        // one. The screen can still be read after the directory is restored.
        CurrentDirectory inside(dir.path);
        ASSERT_EQ(runScript(LuolaKeys, runCompileHtml).stop, Stop::Returned);
    }
    EXPECT_EQ(screenText(10, 2, 26), "Pelin kääntö verkkosivuksi");
    // The complete listing also shows that no working file is left beside the page and its zip.
    EXPECT_EQ(directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.html", "LUOLA.vastaukset", "LUOLA.zip"}));

    // Apostrophes become double quotes and double quotes stay as they are, so both pairs come out
    // alike.
    const NameText filtered = quoteFilter(TargetLanguage::Html, makeText<NameCapacity>("'Vaara' \"x\""));
    EXPECT_EQ(filtered.view(), "\"Vaara\" \"x\"");
    stopConsole();
    compile.language = TargetLanguage::Html;
    // Here "k" accepts scrolling, which brings the frame question that "\r" answers. The second
    // "k" opens the colour editor and "q" leaves it.
    ASSERT_EQ(runScript("x" "LUOLA\r" "5\r" ")\r" "k" "\r" "ABCDEFGHIJ" "k" "q", frontEnd()).stop, Stop::Returned);
    EXPECT_EQ(screenText(40, 3, 25), "Kursori on nyt rivilla 1 ");  // the colour editor of compile-pascal
}

TEST_F(HtmlCompiler, ReportsAsThePascalCompilerAndWritesNoPageWithoutPlaces) {
    TempDir dir;
    CurrentDirectory inside(dir.path);
    pascal_fixtures::writeLuolaFiles(dir.path);
    ASSERT_EQ(runScript(LuolaKeys, runCompileHtml).stop, Stop::Returned);
    EXPECT_EQ(utf8(std::string(scriptedOutput())), "Käännetty 2 paikkaa tiedostoon LUOLA.html.\r\n");
    stopConsole();

    // A label that the Pascal line cuts is cut in the page too, and listed;
    // a target outside 0-999 leads to the end.
    writeBytes(dir.path / "LUOLA.1", pascal_fixtures::makePlaceFile({{"Luola"}, {"Ulos", "Loppuun"}, {"0", "1000"}}));
    // Highest number 1 still covers both places. The separator of 255 apostrophes makes each label
    // too long, since an apostrophe is written twice inside a Pascal string.
    ASSERT_EQ(runScript("xLUOLA\r1\r" + std::string(255, '\'') + "\rEABCDEFGHIJE", runCompileHtml).stop,
              Stop::Returned);
    const std::string report = utf8(std::string(scriptedOutput()));
    EXPECT_NE(report.find(" - paikan 0 valintarivi 2 lyheni"), std::string::npos) << report;
    EXPECT_NE(report.find(" - paikan 1 valinta 2 vie loppuun: kohde \"1000\""), std::string::npos) << report;
    const std::string page = readBytes(dir.path / "LUOLA.html");
    // Target "0" stays 0, "1000" becomes 999, the number of the end, and the eight choices without
    // a target get 0.
    EXPECT_NE(page.find("\"targets\":[0,999,0,0,0,0,0,0,0,0]"), std::string::npos);
    // The label keeps 123 bytes, the key A and 122 apostrophes. JSON needs no escape for an
    // apostrophe, so they stand in the page as they are.
    EXPECT_NE(page.find("\"A" + std::string(122, '\'') + "\""), std::string::npos);
    stopConsole();

    writeBytes(dir.path / "LUOLA.html", "aiempi sivu");
    // LUOLAT has no place files, so the run must end with NoPlaceCode, create no page of its own
    // and leave the page of LUOLA alone.
    const ScriptRun none = runScript("xLUOLAT\r5\r)\rEABCDEFGHIJE", runCompileHtml);
    EXPECT_EQ(none.exitCode, NoPlaceCode);
    EXPECT_EQ(readBytes(dir.path / "LUOLA.html"), "aiempi sivu");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "LUOLAT.html"));
}

TEST(HtmlPageTexts, EscapesOfTheDataAndTheTitle) {
    const struct {
        unsigned char byte;
        const char* json;
        const char* html;
    } cases[] = {
        {'a', "a", "a"},           {'"', "\\\"", "&quot;"},     {'\\', "\\\\", "\\"},
        {'<', "\\u003c", "&lt;"},  {'>', "\\u003e", "&gt;"},    {'&', "\\u0026", "&amp;"},
        {'\'', "'", "&#39;"},      {'/', "/", "/"},             {0, "\\u0000", " "},
        {13, "\\u000d", "♪"},      {10, "\\u000a", "◙"},        {0x1b, "\\u001b", "←"},
        {127, "\\u007f", "⌂"},     {0x84, "ä", "ä"},            {0xc9, "╔", "╔"},
        {0xff, "\u00a0", "\u00a0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonText(c.byte), c.json) << int(c.byte);
        EXPECT_EQ(htmlText(c.byte), c.html) << int(c.byte);
    }
}

// The limit applies to the Pascal source, where quotes, doubled apostrophes and #n codes take room
// too. With 247 characters, 245 plain letters fit between two quotes, and 82 codes of #13 take
// 246, so an 83rd would not fit.
TEST(HtmlPageTexts, KeyLabelsAreCutWhereThePascalLineCutsThem) {
    // write('...'); holds 255 characters: 247 for the string between "write(" and ");".
    const struct {
        std::string label;
        // Counted in bytes of the label, not in characters of the Pascal string written for it.
        std::size_t kept;
    } cases[] = {
        {"A)", 2},
        {std::string(250, 'x'), 245},                      // 'xx...x'
        {"A" + std::string(254, '\''), 123},              // 'A' + 122 doubled apostrophes + '
        {"\x01" + std::string(200, 'x'), 201},            // #1'xx...x' fits whole
        {std::string(100, '\r'), 82},                     // #13 each
    };
    for (const auto& c : cases) EXPECT_EQ(pascalStringKept("write", c.label), c.kept) << c.label.size();
}

// Texts full of markup, quotes, control bytes and ready-made escapes go through the page writer
// and are then read back by engine.js. Comparing hex on both sides shows a changed byte even where
// it would be invisible on a screen.
TEST(HtmlPage, EveryTextReachesTheEngineAsItsBytesAndNothingBreaksOut) {
    TempDir dir;
    std::string everyByte;
    // Byte 0 is left out here and is covered by a choice text and a command key below.
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    PlaceText place;
    for (int i = 0; i < 4; ++i) place.description[i].assign(std::string_view(everyByte).substr(i * 80, 80));
    place.choices[0].assign("</script><script>alert(1)</script><!--");
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end.
    place.choices[1].assign(std::string_view("\0\x1b[2J\r\n", 7));
    // The targets must arrive as numbers: " 7" as 7 in spite of the space, and "0;halt" as 0 with
    // the rest dropped.
    place.targetTexts[0].assign(" 7");
    place.targetTexts[1].assign("0;halt");

    GameSettings settings = initialGameSettings();
    // The text already contains what looks like a JSON escape and an HTML entity. Both must come
    // back as written, neither decoded nor escaped twice.
    settings.separator.assign("\"</SCRIPT>\\u2028&amp;");
    const char keys[10] = {'\0', ';', '"', '\\', '<', 'a', '\r', '&', '\'', '/'};
    std::copy(keys, keys + 10, settings.commandKeys);
    settings.frameChar = '<';
    const std::string project = "a\"b&c<d>'e";
    {
        CurrentDirectory inside(dir.path);
        static HtmlPage page;
        CompileReport report;
        // The calls go in this order: open, the places, close. The file is read only after
        // closeHtmlPage.
        openHtmlPage(page, makeText<NameCapacity>(project), settings);
        writeHtmlPlace(page, settings, report, 0, place);
        closeHtmlPage(page);
    }
    const std::string page = readBytes(dir.path / (project + ".html"));
    EXPECT_NE(page.find("<title>a&quot;b&amp;c&lt;d&gt;&#39;e</title>"), std::string::npos);
    const std::string dataTag = "<script type=\"application/json\" id=\"tarinakone-data\">";
    const std::size_t dataStart = page.find(dataTag);
    ASSERT_NE(dataStart, std::string::npos);
    // The data ends at the first closing tag, as it does for a browser. A text that closed the
    // element early would leave the data cut short here.
    const std::size_t dataEnd = page.find("</script>", dataStart);
    const std::string data = page.substr(dataStart + dataTag.size(), dataEnd - dataStart - dataTag.size());
    // This also catches the </SCRIPT> of the separator, which the counts below miss because they
    // distinguish upper and lower case.
    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_EQ(count(page, "</script>"), 2u);
    EXPECT_EQ(count(page, "<script"), 2u);
    // The page loads nothing: the only "http" in it is the policy's meta.
    EXPECT_EQ(count(page, "http"), 1u);
    EXPECT_EQ(count(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "), 1u);

    // The real engine reads the data back: every text as its bytes.
    const std::string reader =
        "const fs=require('fs');const E=require(process.argv[2]);"
        "const p=fs.readFileSync(process.argv[3],'utf8');"
        "const m=p.match(/id=\"tarinakone-data\">([^]*?)<\\/script>/);const d=JSON.parse(m[1]);"
        "const g=E.loadGame(d);const h=(b)=>Buffer.from(b).toString('hex');const pl=g.places.get(0);"
        "console.log([h(E.textBytes(d.project)),h(g.commandKeys),h([g.frame[0]]),h(g.labels[0]),h(g.labels[2]),"
        "pl.description.slice(0,4).map(h).join(''),h(pl.choices[0]),h(pl.choices[1]),pl.targets.join(',')].join('\\n'));";
    writeBytes(dir.path / "reader.js", reader);
    // Argument 2 is the engine and argument 3 the page. The script takes the data element out of
    // the page, passes it through loadGame and prints one value a line.
    ASSERT_EQ(runCommand(dir.path, "node reader.js " + shellQuote((sourceDir() / "compilers/html/engine.js").string()) +
                                       " " + shellQuote(project + ".html") + " > read.txt"),
              0);
    // A label is the command key followed by the separator: label 0 starts with the zero byte,
    // hence the s suffix, and label 2 with a double quote.
    const std::string expected = hex(project) + "\n" + hex(std::string_view(keys, 10)) + "\n" + hex("<") + "\n" +
                                 hex("\0\"</SCRIPT>\\u2028&amp;"s) + "\n" + hex("\"\"</SCRIPT>\\u2028&amp;") + "\n" +
                                 hex(everyByte.substr(0, 255)) + "\n" + hex(place.choices[0].view()) + "\n" +
                                 hex(place.choices[1].view()) + "\n" + "7,0,0,0,0,0,0,0,0,0\n";
    EXPECT_EQ(readBytes(dir.path / "read.txt"), expected);
}

TEST(HtmlPage, AnEarlierPageStaysWholeWhenTheNewOneCannotBeWritten) {
    TempDir dir;
    pascal_fixtures::writeLuolaFiles(dir.path);
    writeBytes(dir.path / "LUOLA.html", "vanha sivu");
    writeBytes(dir.path / "LUOLA.zip", "vanha arkisto");
    child_run::Outcome outcome;
    {
        CurrentDirectory inside(dir.path);
        // A child process takes the size limit and the exit, so neither reaches the test program.
        outcome = child_run::run([] {
            child_run::limitFileSize(4096);  // the engine alone is longer
            startScriptedConsole("x" "LUOLA\r" "5\r" ")\r" "e" "ABCDEFGHIJ" "e");
            runCompileHtml();
        });
    }
    EXPECT_EQ(outcome.exitCode, 101) << outcome.output;
    EXPECT_EQ(readBytes(dir.path / "LUOLA.html"), "vanha sivu");
    EXPECT_EQ(readBytes(dir.path / "LUOLA.zip"), "vanha arkisto");
    // No partly written page or archive may remain under another name.
    EXPECT_EQ(directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.html", "LUOLA.vastaukset", "LUOLA.zip"}));
}

TEST(HtmlPage, AProjectInAFolderIsNamedWithoutItAndItsZipHoldsThePageAsIndex) {
    TempDir dir;
    std::filesystem::create_directory(dir.path / "pelit");
    pascal_fixtures::writeLuolaFiles(dir.path / "pelit");
    {
        CurrentDirectory inside(dir.path);
        // The folder is typed as part of the project name. It decides where the files go but must
        // not appear in the title or the data.
        startScriptedConsole("x" "pelit/LUOLA\r" "5\r" ")\r" "e" "ABCDEFGHIJ" "e");
        runCompileHtml();
        stopConsole();
    }
    // Checked before the test writes its own files here: the compiler must put everything inside
    // the folder.
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"pelit"}));
    const std::string page = readBytes(dir.path / "pelit" / "LUOLA.html");
    EXPECT_EQ(count(page, "<title>LUOLA</title>"), 1u);
    EXPECT_EQ(count(page, "{\"project\":\"LUOLA\","), 1u);
    EXPECT_EQ(count(page, "pelit"), 0u);

    // Python's own zip reader checks the CRC-32 and finds one entry, the
    // page itself.
    writeBytes(dir.path / "unzip.py",
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "assert z.testzip() is None\n"
               "print(z.namelist(), z.getinfo('index.html').compress_type)\n"
               "open('index.html', 'wb').write(z.read('index.html'))\n");
    ASSERT_EQ(runCommand(dir.path, "python3 unzip.py pelit/LUOLA.zip > listing.txt"), 0);
    // Type 0 is zipfile's ZIP_STORED, so the page lies in the archive uncompressed.
    EXPECT_EQ(readBytes(dir.path / "listing.txt"), "['index.html'] 0\n");
    EXPECT_EQ(readBytes(dir.path / "index.html"), page);
}

// The first argument is the CRC of the bytes so far, 0 at the start. A finished result can be
// passed in again to continue, with no separate closing step.
TEST(HtmlPage, Crc32OfKnownTexts) {
    const struct {
        std::string_view text;
        std::uint32_t crc;
    } cases[] = {{"", 0},
                 {"a", 0xE8B7BE43u},
                 {"123456789", 0xCBF43926u},
                 {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
    for (const auto& c : cases) EXPECT_EQ(crc32(0, c.text), c.crc) << c.text;
    // Piece by piece as the page is written: the same as in one go.
    EXPECT_EQ(crc32(crc32(0, "1234"), "56789"), 0xCBF43926u);
}
