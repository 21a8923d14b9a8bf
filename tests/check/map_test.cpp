// The map rendered by the real Graphviz dot: the SVG, read as XML, holds a
// node for every place, unwritten target and the end, and an edge for
// every choice.
#include <gtest/gtest.h>

#include <expat.h>

#include <map>
#include <set>

#include "tests/check/check_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace check_testing;
using testing_support::TempDir;

namespace {

// What the SVG of dot holds: the title of every node group and of every
// edge group, and the texts of the edges.
struct SvgGraph {
    std::set<std::string> nodes;
    std::multiset<std::string> edges;
    std::vector<std::string> edgeTexts;
    bool wellFormed = false;
};

struct SvgReader {
    SvgGraph graph;
    std::string groupClass;  // of the <g> being read: "node", "edge" or ""
    std::string element;     // the element whose text is being read
    std::string text;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& reader = *static_cast<SvgReader*>(data);
    std::string_view element = name;
    if (element == "g") {
        reader.groupClass.clear();
        for (int i = 0; attributes[i] != nullptr; i += 2)
            if (std::string_view(attributes[i]) == "class") reader.groupClass = attributes[i + 1];
    }
    reader.element = element;
    reader.text.clear();
}

void XMLCALL endElement(void* data, const XML_Char* name) {
    auto& reader = *static_cast<SvgReader*>(data);
    std::string_view element = name;
    if (element == "title" && reader.groupClass == "node") reader.graph.nodes.insert(reader.text);
    if (element == "title" && reader.groupClass == "edge") reader.graph.edges.insert(reader.text);
    if (element == "text" && reader.groupClass == "edge") reader.graph.edgeTexts.push_back(reader.text);
    reader.text.clear();
}

void XMLCALL characters(void* data, const XML_Char* chars, int length) {
    static_cast<SvgReader*>(data)->text.append(chars, static_cast<std::size_t>(length));
}

SvgGraph readSvg(const std::string& svg) {
    SvgReader reader;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    reader.graph.wellFormed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return reader.graph;
}

bool dotInstalled() { return testing_support::runCommand(".", "command -v dot >/dev/null") == 0; }

}  // namespace

TEST(CheckProjectMap, SvgFromTheRealDotHoldsEveryPlaceAndChoice) {
    ASSERT_TRUE(dotInstalled()) << "Graphviz dot is missing: run scripts/install-packages";
    TempDir dir;
    writeProject(dir.path, "LUOLA",
                 {{0, place({"Alku <täällä> & \"nyt\"."}, {{"Itään.", "1"}, {"Sano \"hei\" \\ ja mene.", "2"},
                                                           {"Loppuun.", "999"}})},
                  {1, place({"Itä."}, {{"Takaisin.", "0"}, {"Kummaan.", "abc"}, {"Hukkaan.", "-5"}})},
                  {3, place({"Erillinen."}, {{"Kehä.", "3"}})}});
    CheckRun run = runCheck(dir.path, {"--dot", "kartta.dot", "--svg", "kartta.svg", "--png", "kartta.png", "LUOLA"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");

    SvgGraph graph = readSvg(testing_support::readBytes(dir.path / "kartta.svg"));
    ASSERT_TRUE(graph.wellFormed);
    // Places 0, 1 and 3, the unwritten 2, the end, the target that is no
    // place number (-5; "abc" reads as 0 and leads there).
    EXPECT_EQ(graph.nodes, (std::set<std::string>{"p0", "p1", "p2", "p3", "p999", "bad1_3"}));
    EXPECT_EQ(graph.edges, (std::multiset<std::string>{"p0->p1", "p0->p2", "p0->p999", "p1->p0", "p1->p0",
                                                       "p1->bad1_3", "p3->p3"}));
    // Edge labels are the key and the choice text, quotes and backslash
    // as they are.
    EXPECT_NE(std::find(graph.edgeTexts.begin(), graph.edgeTexts.end(), "2) Sano \"hei\" \\ ja mene."),
              graph.edgeTexts.end());

    // The DOT text marks what the report lists.
    std::string dot = testing_support::readBytes(dir.path / "kartta.dot");
    EXPECT_NE(dot.find("p2 [label=\"2\\nkirjoittamatta\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("p3 [label=\"3\\nErillinen.\\n(ei pääse paikasta 0)\\n(umpikuja: ei tietä loppuun)\""),
              std::string::npos)
        << dot;
    EXPECT_NE(dot.find("p0 [label=\"0\\nAlku <täällä> & \\\"nyt\\\".\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("p1 -> p0 [label=\"2) Kummaan.\", color=\"#c62828\""), std::string::npos) << dot;

    EXPECT_TRUE(testing_support::readBytes(dir.path / "kartta.png").starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.3", "kartta.dot", "kartta.png", "kartta.svg"}));
}

TEST(CheckProjectMap, WithoutDotThePicturesSaySoAndWriteNothing) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    std::filesystem::create_directory(dir.path / "tyhjä");
    for (std::string_view option : {"--svg", "--png"}) {
        CheckRun run = runCheck(dir.path, {std::string(option), "kuva", "--dot", "kartta.dot", "LUOLA"},
                                "PATH=" + testing_support::shellQuote(dir.path / "tyhjä"));
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_NE(run.errors.find("dot-ohjelmaa ei löydy"), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "tyhjä"}));
    }
}

TEST(CheckProjectMap, AFailingDotLeavesTheOldPictureAndNoOtherFile) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    TempDir tools;
    testing_support::writeBytes(tools.path / "dot", "#!/bin/sh\ncat >/dev/null\necho 'dot: rikki' >&2\nexit 3\n");
    std::filesystem::permissions(tools.path / "dot", std::filesystem::perms::owner_all);
    testing_support::writeBytes(dir.path / "kartta.svg", "vanha");
    CheckRun run = runCheck(dir.path, {"--svg", "kartta.svg", "LUOLA"},
                            "PATH=" + testing_support::shellQuote(tools.path) + ":\"$PATH\"");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("dot-ohjelma ei saanut kuvaa tehdyksi"), std::string::npos) << run.errors;
    EXPECT_EQ(testing_support::readBytes(dir.path / "kartta.svg"), "vanha");
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "kartta.svg"}));
}
