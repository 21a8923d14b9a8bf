// The layers of the house: common/ (console and files) under game/ (what a
// place is and what each target does with it) under the programs, which
// stand side by side; inside common/ the includes between its units (a unit
// is a .h with its .cpp) run one way only, and the pure units build on
// their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// Unit -> the other units of common/ that its .h or .cpp includes.
Graph commonIncludes() {
    Graph graph;
    const std::string prefix = "#include \"common/";
    for (const auto& entry : fs::directory_iterator(testing_support::sourceDir() / "common")) {
        std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        std::string unit = entry.path().stem().string();
        auto& edges = graph[unit];
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(prefix, 0) != 0) continue;
            std::string included = line.substr(prefix.size(), line.find(".h\"") - prefix.size());
            if (included != unit) edges.insert(included);
        }
    }
    return graph;
}

// A circle of includes as "a -> b -> a", or empty when there is none.
std::string findCircle(const Graph& graph) {
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    std::string circle;
    auto visit = [&](auto& self, const std::string& unit) -> void {
        state[unit] = 1;
        path.push_back(unit);
        auto found = graph.find(unit);
        if (found != graph.end()) {
            for (const std::string& next : found->second) {
                if (!circle.empty()) return;
                if (state[next] == 1) {
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                        circle += *it + " -> ";
                    circle += next;
                    return;
                }
                if (state[next] == 0) self(self, next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, edges] : graph)
        if (state[unit] == 0 && circle.empty()) visit(visit, unit);
    return circle;
}

TEST(CommonLayers, NoUnitOfCommonIncludesItselfInACircle) {
    Graph graph = commonIncludes();
    ASSERT_TRUE(graph.count("console") && graph.count("screen_model")) << "the sources were not found";
    EXPECT_EQ(findCircle(graph), "");
}

TEST(CommonLayers, TheCircleFinderFindsACircle) {
    Graph graph{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(findCircle(graph), "a -> b -> c -> a");
}

// The renderer, the key decoder and the screen model compile with only
// what they use: the console's façade and the terminal backend stay out.
TEST(CommonLayers, PureUnitsCompileWithoutTheConsole) {
    testing_support::TempDir dir;
    fs::path source = testing_support::sourceDir();
    for (const char* unit : {"ansi_renderer", "key_decoder", "screen_model", "fatal_error"}) {
        SCOPED_TRACE(unit);
        std::string headers = dir.file(std::string(unit) + ".headers");
        std::string command = std::string("'") + TARINAKONE_CXX + "' -std=c++20 -fsyntax-only -H -I'" +
                              source.string() + "' '" + (source / "common" / unit).string() + ".cpp' 2> '" +
                              headers + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << testing_support::readBytes(headers);
        std::string read = testing_support::readBytes(headers);
        EXPECT_NE(read.find("common/" + std::string(unit) + ".h"), std::string::npos) << read;
        EXPECT_EQ(read.find("common/console.h"), std::string::npos) << read;
        EXPECT_EQ(read.find("common/terminal.h"), std::string::npos) << read;
    }
}

// The project folders that the sources under `folder` include from, as
// "file -> included".
std::vector<std::string> includesOutside(const std::string& folder, const std::set<std::string>& allowed) {
    std::vector<std::string> found;
    fs::path root = testing_support::sourceDir();
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("#include \"", 0) != 0) continue;
            std::string included = line.substr(10, line.find('"', 10) - 10);
            bool ok = false;
            for (const std::string& prefix : allowed) ok = ok || included.rfind(prefix, 0) == 0;
            // A header that the build generates beside the sources of its folder.
            ok = ok || included.find('/') == std::string::npos || included.rfind(folder + "/", 0) == 0;
            if (!ok) found.push_back(fs::relative(entry.path(), root).string() + " -> " + included);
        }
    }
    return found;
}

}  // namespace

TEST(HouseLayers, EachLayerIncludesOnlyTheLayersUnderIt) {
    const std::vector<std::string> none;
    EXPECT_EQ(includesOutside("common", {"common/"}), none);
    EXPECT_EQ(includesOutside("game", {"common/", "game/"}), none);
    EXPECT_EQ(includesOutside("check", {"common/", "game/", "check/"}), none);
    EXPECT_EQ(includesOutside("maker", {"common/", "game/", "maker/"}), none);
    EXPECT_EQ(includesOutside("twee", {"common/", "game/", "twee/"}), none);
    for (const char* compiler : {"frontend", "report", "pascal", "basic", "html", "calculator"}) {
        SCOPED_TRACE(compiler);
        // The page and the BASIC program share the front end, never the
        // Pascal generator; the calculators share neither.
        std::set<std::string> allowed{"common/", "game/", "compilers/report/", std::string("compilers/") + compiler + "/"};
        if (std::string_view(compiler) != "calculator" && std::string_view(compiler) != "report")
            allowed.insert("compilers/frontend/");
        EXPECT_EQ(includesOutside(std::string("compilers/") + compiler, allowed), none);
    }
}

TEST(HouseLayers, TheIncludeFinderFindsAForbiddenInclude) {
    // The finder itself: the place file stands on the text files of common/.
    std::vector<std::string> found = includesOutside("game", {"game/"});
    EXPECT_NE(std::find(found.begin(), found.end(), "game/place_file.cpp -> common/text_file.h"), found.end());
}

// Every file the kit writes goes through its one writer: no other source
// makes a temporary file to put in place of another.
TEST(HouseLayers, OnlyTheWriterMakesTemporaryFiles) {
    fs::path root = testing_support::sourceDir();
    std::vector<std::string> found;
    for (const char* folder : {"common", "game", "maker", "compilers", "check"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            std::string file = fs::relative(entry.path(), root).string();
            if (file == "common/text_file.cpp") continue;
            std::string text = testing_support::readBytes(entry.path());
            for (const char* call : {"mkostemp", "mkstemp", "O_TMPFILE", "tmpfile(", "linkat("})
                if (text.find(call) != std::string::npos) found.push_back(file + ": " + call);
        }
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}
