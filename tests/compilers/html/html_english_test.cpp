// The web page compiled in English: the SHA-256 that names its engine in
// the page's policy, the engine's texts that the page replaces, and the
// page itself, whose engine is the one its policy names, in Finnish and in
// English, whatever words the catalogue gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/cp437.h"
#include "common/messages.h"
#include "compilers/html/engine_js.h"
#include "compilers/html/html_generator.h"
#include "compilers/html/sha256.h"
#include "tests/compilers/pascal/english_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;
using namespace english_fixtures;

namespace {

std::string hex(const Sha256Digest& digest) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out.push_back(Digits[b >> 4]);
        out.push_back(Digits[b & 15]);
    }
    return out;
}

std::size_t count(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

TEST(Sha256, KnownDigests) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(sha256(c.text)), c.digest) << c.text.size();
}

// Every length from 0 to 200, across the one- and two-block ends of the
// padding, against coreutils' sha256sum.
TEST(Sha256, TheSameAsSha256sumAtEveryLengthOfThePadding) {
    TempDir dir;
    std::string bytes;
    std::string expected;
    for (int length = 0; length <= 200; ++length) {
        writeBytes(dir.path / ("f" + std::to_string(1000 + length)), bytes);
        expected += hex(sha256(bytes)) + "  f" + std::to_string(1000 + length) + "\n";
        bytes.push_back(static_cast<char>(length * 37 + 11));
    }
    ASSERT_EQ(runCommand(dir.path, "sha256sum f1* > sums"), 0);
    EXPECT_EQ(readBytes(dir.path / "sums"), expected);
}

TEST(Sha256, Base64AndTheBuildsHashOfTheEngine) {
    const struct {
        const char* bytes;
        const char* base64;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x80", "//6A"}};
    for (const auto& c : cases) EXPECT_EQ(base64(c.bytes), c.base64) << c.bytes;
    EXPECT_EQ(sha256Base64(EngineJs), EngineJsSha256);
}

// An engine whose texts change must change the table with them: each
// expression of the table stands in engine.js once, and every string
// literal of the engine that holds a letter beyond ASCII is one of them.
TEST(EngineTexts, EachStandsInTheEngineOnceAndNoOtherFinnishTextDoes) {
    const std::string engine = readBytes(sourceDir() / "compilers/html/engine.js");
    ASSERT_EQ(engine, EngineJs);
    std::vector<std::string> expressions;
    for (const EngineText& text : engineTexts()) {
        expressions.push_back(engineExpression(text, text.message.source));
        EXPECT_EQ(count(engine, expressions.back()), 1u) << expressions.back();
    }
    std::size_t lineStart = 0;
    while (lineStart < engine.size()) {
        std::size_t lineEnd = engine.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = engine.size();
        std::string_view line(engine.data() + lineStart, lineEnd - lineStart);
        // Comments aside: a line that is one, or the end of a line after " // ".
        std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line.substr(first).starts_with("//")) line = {};
        if (std::size_t comment = line.find(" // "); comment != std::string_view::npos) line = line.substr(0, comment);
        for (std::size_t open = line.find('\''); open != std::string_view::npos;) {
            std::size_t close = line.find('\'', open + 1);
            if (close == std::string_view::npos) break;
            const std::string_view literal = line.substr(open, close - open + 1);
            const bool beyondAscii = std::any_of(literal.begin(), literal.end(),
                                                 [](char c) { return static_cast<unsigned char>(c) >= 128; });
            if (beyondAscii) {
                const bool covered = std::any_of(expressions.begin(), expressions.end(), [&](const std::string& e) {
                    return e.find(literal) != std::string::npos && engine.find(e) != std::string::npos;
                });
                EXPECT_TRUE(covered) << "engine.js has a text the page does not translate: " << literal;
            }
            open = line.find('\'', close + 1);
        }
        lineStart = lineEnd + 1;
    }
}

namespace {

struct WrittenPage {
    std::string page;
    std::string policyHash;  // the script's hash that the policy names
    std::string script;      // the engine element's text, as the browser reads it
};

WrittenPage writePage(const TempDir& dir) {
    PlaceText place = placeText({{"You stand at the mouth of a cave."},
                                 {"Go into the cave.", "Knock on the door."},
                                 {"999", "7"}});
    GameSettings settings = initialGameSettings();
    {
        CurrentDirectory inside(dir.path);
        static HtmlPage page;
        CompileReport report;
        openHtmlPage(page, makeText<NameCapacity>("GAME"), settings);
        writeHtmlPlace(page, settings, report, 0, place);
        closeHtmlPage(page);
    }
    WrittenPage written;
    written.page = readBytes(dir.path / "GAME.html");
    const std::string_view policy = "script-src 'sha256-";
    std::size_t at = written.page.find(policy);
    if (at != std::string::npos) {
        at += policy.size();
        written.policyHash = written.page.substr(at, written.page.find('\'', at) - at);
    }
    // The engine's element is the one without attributes.
    std::size_t start = written.page.find("<script>");
    if (start != std::string::npos) {
        start += 8;
        written.script = withoutCarriageReturns(written.page.substr(start, written.page.find("</script>", start) - start));
    }
    return written;
}

// Runs `code` in Node with the page's engine loaded as E; gives its output.
std::string runWithEngine(const TempDir& dir, const std::string& script, const std::string& code) {
    writeBytes(dir.path / "engine.js", script);
    writeBytes(dir.path / "run.js", "const E = require('./engine.js');\n" + code + "\n");
    if (runCommand(dir.path, "node run.js > node.out 2>&1") != 0) return "node failed: " + readBytes(dir.path / "node.out");
    return readBytes(dir.path / "node.out");
}

}  // namespace

TEST(HtmlPageInEnglish, ThePolicyNamesThePagesOwnEngineInEitherLanguage) {
    {
        TempDir dir;
        const WrittenPage finnish = writePage(dir);
        EXPECT_EQ(finnish.script, EngineJs);
        EXPECT_EQ(finnish.policyHash, EngineJsSha256);
        EXPECT_NE(finnish.page.find("<html lang=\"fi\">"), std::string::npos);
    }
    TempDir dir;
    WrittenPage english;
    {
        EnglishCatalogue catalogue;
        ASSERT_TRUE(catalogue.found);
        english = writePage(dir);
    }
    EXPECT_EQ(english.policyHash, sha256Base64(english.script));
    EXPECT_NE(english.policyHash, EngineJsSha256);
    EXPECT_NE(english.page.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_EQ(finnishTextsIn(english.page), std::vector<std::string>{});
    // The texts with a place number in them, piece by piece.
    for (const EngineText& text : engineTexts()) {
        const std::string_view words = text.message.source;
        const std::size_t at = words.find("%1");
        if (at == std::string_view::npos) continue;
        for (std::string_view piece : {words.substr(0, at), words.substr(at + 2)}) {
            if (piece.size() < 6) continue;
            EXPECT_EQ(english.page.find(piece), std::string::npos) << piece;
        }
    }
    EXPECT_EQ(runWithEngine(dir, english.script, "console.log(E.keyName(32) + '|' + E.keyName(0, 99));"),
              "Space|Special key\n");
}

TEST(HtmlPageInEnglish, AnyWordsOfTheCatalogueStayTextsOfTheEngine) {
    TempDir dir;
    const std::filesystem::path folder = catalogueFolder(dir.path, hostileText);
    ASSERT_FALSE(folder.empty()) << readBytes(dir.path / "msgfmt.log");
    WrittenPage page;
    std::string space;
    {
        EnglishCatalogue catalogue(folder);
        ASSERT_TRUE(catalogue.found);
        page = writePage(dir);
        // As the page shows every code page 437 byte: a control byte as its glyph.
        char chars[6];
        for (char c : translate(engineTexts()[1].message))
            space.append(chars, cp437GlyphUtf8(static_cast<unsigned char>(c), chars));
    }
    EXPECT_EQ(page.policyHash, sha256Base64(page.script));
    EXPECT_EQ(count(page.page, "</script>"), 2u);
    EXPECT_EQ(count(page.page, "<!--"), 0u);
    ASSERT_NE(space.find("Space"), std::string::npos) << space;
    EXPECT_EQ(runWithEngine(dir, page.script, "process.stdout.write(E.keyName(32));"), space);
}
