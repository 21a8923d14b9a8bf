// The map rendered by the real Graphviz dot: the SVG, read as XML, holds a
// node for every place, unwritten target and end mark, and an edge for
// every choice, at any size. The map files keep every rule of the kit's files (written
// by common/text_file.cpp): what the user may not write is refused, a
// FIFO or a device is never blocked on nor replaced, links stay, the mode
// stays, a name too long is refused, and nothing is left behind.
#include <gtest/gtest.h>

#include <expat.h>

#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "tests/check/check_test_support.h"
#include "tests/support/child_run.h"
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
    std::vector<std::string> nodeTexts;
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
    if (element == "text" && reader.groupClass == "node") reader.graph.nodeTexts.push_back(reader.text);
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

// ---- check-project in a child ----------------------------------------------

// What a run in a child gives: how it ended and its standard error (its
// report is dropped).
struct ChildCheck {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string errors;
};

// Whether the child gives up root (root may write every file).
enum class Keep { Nobody, Root };

std::filesystem::path gDir;
std::filesystem::path gProgram;
std::vector<std::string> gArguments;
Keep gKeep = Keep::Nobody;
void (*gSetUp)() = nullptr;

void noSetUp() {}

// The child: check-project itself, run in gDir with umask 022 in a UTF-8
// locale, after gSetUp, as nobody when the tests run as root unless told
// to keep root, and ended by SIGALRM after ten seconds, so that an open
// that blocks can never hang the suite.
void execCheck() {
    if (chdir(gDir.c_str()) != 0) _exit(197);
    gSetUp();
    if (gKeep == Keep::Nobody) child_run::giveUpRoot();
    umask(022);
    setenv("LC_ALL", "C.UTF-8", 1);
    dup2(STDOUT_FILENO, STDERR_FILENO);  // standard error into the pipe of child_run
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    std::string program = gProgram.string();
    std::vector<char*> argv{program.data()};
    for (std::string& argument : gArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    alarm(10);  // survives the exec
    execv(program.c_str(), argv.data());
    _exit(196);
}

ChildCheck runCheckInChild(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                           Keep keep = Keep::Nobody, void (*setUp)() = noSetUp) {
    // The child runs a copy of the program in a folder that every user may
    // enter: nobody may not reach the build.
    TempDir programDir;
    chmod(programDir.path.c_str(), 0755);
    gProgram = programDir.path / "check-project";
    std::filesystem::copy_file(testing_support::binaryDir() / "check-project", gProgram);
    gDir = dir;
    gArguments = arguments;
    gKeep = keep;
    gSetUp = setUp;
    child_run::Outcome outcome = child_run::run(execCheck);
    return {outcome.exited, outcome.exitCode, outcome.signal, outcome.output};
}

// A folder that everybody may write in, nobody (the child without root)
// too.
void openToAll(const TempDir& dir) { chmod(dir.path.c_str(), 0777); }

// A complete game of two places: check-project ends with 0.
const check_testing::ProjectFiles SmallProject = {{0, place({"Alku."}, {{"Itään.", "1"}, {"Loppuun.", "999"}})},
                                                  {1, place({"Itä."}, {{"Takaisin.", "0"}})}};

// The DOT text of SmallProject as a plain --dot to a new file writes it.
std::string plainDot() {
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    CheckRun run = runCheck(dir.path, {"--dot", "kartta.dot", "LUOLA"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return testing_support::readBytes(dir.path / "kartta.dot");
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat info;
    return stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the modification time of a file an hour back, as if its writer had
// been killed long ago.
void ageFile(const std::filesystem::path& file) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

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
    // Places 0, 1 and 3, the unwritten 2, the end mark of 0, the target
    // that is no place number (-5; "abc" reads as 0 and leads there).
    EXPECT_EQ(graph.nodes, (std::set<std::string>{"p0", "p1", "p2", "p3", "end0", "bad1_3"}));
    EXPECT_EQ(graph.edges, (std::multiset<std::string>{"p0->p1", "p0->p2", "p0->end0", "p1->p0", "p1->p0",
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
    EXPECT_NE(dot.find("p0 [label=\"0\\nAlku <täällä> &amp; \\\"nyt\\\".\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("p1 -> p0 [label=\"2) Kummaan.\", color=\"#c62828\""), std::string::npos) << dot;

    EXPECT_TRUE(testing_support::readBytes(dir.path / "kartta.png").starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.3", "kartta.dot", "kartta.png", "kartta.svg"}));
}

TEST(CheckProjectMap, EveryCharacterThatGraphvizOrSvgReadsShowsAsTyped) {
    ASSERT_TRUE(dotInstalled()) << "Graphviz dot is missing: run scripts/install-packages";
    // Graphviz reads "&name;" and "&#n;" as entities and "\N", "\G" as
    // escapes; SVG is XML. Each text must come out of the SVG as it was
    // typed.
    const std::vector<std::string> texts = {"A &lt; B", "x & y", "<b>lihava</b>", "\\N ja \\G ja \\",
                                            "\"lainaus\"", "&#38; &amp;", "{a|b} <c> 'd'"};
    std::vector<Choice> choices;
    for (const std::string& text : texts) choices.push_back({text, "999"});
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku &lt; & <x>."}, choices)}});
    CheckRun run = runCheck(dir.path, {"--svg", "kartta.svg", "LUOLA"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    SvgGraph graph = readSvg(testing_support::readBytes(dir.path / "kartta.svg"));
    ASSERT_TRUE(graph.wellFormed);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string label = std::to_string(i + 1) + ") " + texts[i];
        EXPECT_NE(std::find(graph.edgeTexts.begin(), graph.edgeTexts.end(), label), graph.edgeTexts.end())
            << label;
    }
    EXPECT_NE(std::find(graph.nodeTexts.begin(), graph.nodeTexts.end(), "Alku &lt; & <x>."), graph.nodeTexts.end());
}

TEST(CheckProjectMap, EveryEndingPlaceHasAnEndMarkOfItsOwn) {
    ASSERT_TRUE(dotInstalled()) << "Graphviz dot is missing: run scripts/install-packages";
    TempDir dir;
    writeProject(dir.path, "LUOLA",
                 {{0, place({"Alku."}, {{"Itään.", "1"}, {"Loppuun.", "999"}, {"Toiseen loppuun.", "999"}})},
                  {1, place({"Itä."}, {{"Länteen.", "0"}, {"Loppuun.", "999"}})},
                  {2, place({"Erillinen."}, {{"Loppuun.", "999"}})}});
    CheckRun run = runCheck(dir.path, {"--svg", "kartta.svg", "LUOLA"});
    ASSERT_EQ(run.exitCode, 1) << run.errors;  // 2 is out of reach
    SvgGraph graph = readSvg(testing_support::readBytes(dir.path / "kartta.svg"));
    ASSERT_TRUE(graph.wellFormed);
    EXPECT_EQ(graph.nodes, (std::set<std::string>{"p0", "p1", "p2", "end0", "end1", "end2"}));
    EXPECT_EQ(graph.edges, (std::multiset<std::string>{"p0->p1", "p0->end0", "p0->end0", "p1->p0", "p1->end1",
                                                       "p2->end2"}));
}

TEST(CheckProjectMap, TheMapOf999DenselyLinkedPlacesIsDrawn) {
    ASSERT_TRUE(dotInstalled()) << "Graphviz dot is missing: run scripts/install-packages";
    // Ten choices in every place, to places spread over the project (as
    // scripts/bench-map builds it): dot's full layout would take hours.
    ProjectFiles files;
    for (int n = 0; n < 999; ++n) {
        std::vector<Choice> choices;
        for (int k = 1; k <= 10; ++k)
            choices.push_back({"Valinta " + std::to_string(k) + ".", std::to_string((n * 7 + k * 13 + 1) % 999)});
        choices.back().target = n % 50 == 0 ? "999" : choices.back().target;
        files[n] = place({"Paikka " + std::to_string(n) + "."}, choices);
    }
    TempDir dir;
    writeProject(dir.path, "LUOLA", files);
    CheckRun run = runCheck(dir.path, {"--svg", "kartta.svg", "LUOLA"});
    ASSERT_LE(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors, "");
    SvgGraph graph = readSvg(testing_support::readBytes(dir.path / "kartta.svg"));
    ASSERT_TRUE(graph.wellFormed);
    std::set<std::string> expected;
    for (int n = 0; n < 999; ++n) expected.insert("p" + std::to_string(n));
    for (int n = 0; n < 999; n += 50) expected.insert("end" + std::to_string(n));
    EXPECT_EQ(graph.nodes, expected);
    EXPECT_EQ(graph.edges.size(), 9990u);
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

TEST(CheckProjectMapFiles, AFileTheUserMayNotWriteIsNeverReplaced) {
    // A file of root, 0444, in a folder that everybody may write: the user
    // could not write it in place, so it is not replaced either.
    for (std::string option : {"--dot", "--svg"}) {
        SCOPED_TRACE(option);
        TempDir dir;
        openToAll(dir);
        writeProject(dir.path, "LUOLA", SmallProject);
        const std::filesystem::path file = dir.path / "rootfile.svg";
        testing_support::writeBytes(file, "vanha");
        chmod(file.c_str(), 0444);
        struct stat before;
        ASSERT_EQ(stat(file.c_str(), &before), 0);

        ChildCheck run = runCheckInChild(dir.path, {option, "rootfile.svg", "LUOLA"});
        EXPECT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_EQ(run.errors, "check-project: tiedostoa ei voi kirjoittaa: rootfile.svg (Permission denied)\n");
        EXPECT_EQ(testing_support::readBytes(file), "vanha");
        struct stat after;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode & 07777, 0444u);
        EXPECT_EQ(testing_support::directoryEntries(dir.path),
                  (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "rootfile.svg"}));
    }
}

TEST(CheckProjectMapFiles, AFifoWithNoReaderFailsAtOnceAndStays) {
    // Named itself or through a link: the open does not wait for a reader,
    // and the FIFO is not replaced by a file.
    TempDir dir;
    openToAll(dir);
    writeProject(dir.path, "LUOLA", SmallProject);
    ASSERT_EQ(mkfifo((dir.path / "kartta.dot").c_str(), 0666), 0);
    chmod((dir.path / "kartta.dot").c_str(), 0666);  // (past the umask) nobody may write it
    std::filesystem::create_symlink("kartta.dot", dir.path / "linkki.dot");
    const std::vector<std::vector<std::string>> runs = {
        {"--dot", "kartta.dot", "LUOLA"}, {"--dot", "linkki.dot", "LUOLA"}, {"--svg", "linkki.dot", "LUOLA"}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        ChildCheck run = runCheckInChild(dir.path, arguments);
        EXPECT_TRUE(run.exited) << "signal " << run.signal << " (SIGALRM: the open blocked)";
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_EQ(run.errors,
                  "check-project: tiedostoa ei voi kirjoittaa: " + arguments[1] + " (No such device or address)\n");
        EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "kartta.dot"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "linkki.dot"));
        EXPECT_EQ(testing_support::directoryEntries(dir.path),
                  (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta.dot", "linkki.dot"}));
    }
}

TEST(CheckProjectMapFiles, AFifoWithAReaderGetsTheMapInPlace) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    ASSERT_EQ(mkfifo((dir.path / "kartta.dot").c_str(), 0666), 0);
    int reader = open((dir.path / "kartta.dot").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ChildCheck run = runCheckInChild(dir.path, {"--dot", "kartta.dot", "LUOLA"}, Keep::Root);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string got;
    char chunk[4096];
    for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_EQ(got, plainDot());
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "kartta.dot"));
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta.dot"}));
}

TEST(CheckProjectMapFiles, ANameLongerThanTheSystemTakesIsRefusedNotCut) {
    // 20 folders of 200 characters and a name of 80: 4,100 characters,
    // more than a path may have (4,095). The first 4,095 would name a file
    // in the last folder; nothing may be written there.
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    std::string folders;
    for (int i = 0; i < 20; ++i) folders += std::string(200, static_cast<char>('a' + i)) + "/";
    ASSERT_TRUE(std::filesystem::create_directories(dir.path / folders));
    const std::string name = folders + std::string(80, 'k');
    ASSERT_EQ(name.size(), 4100u);
    for (std::string option : {"--dot", "--svg"}) {
        SCOPED_TRACE(option);
        CheckRun run = runCheck(dir.path, {option, name, "LUOLA"});
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_EQ(run.errors, "check-project: tiedostoa ei voi kirjoittaa: " + name + " (File name too long)\n");
        EXPECT_EQ(testing_support::directoryEntries(dir.path / folders), std::vector<std::string>{});
        EXPECT_EQ(testing_support::directoryEntries(dir.path),
                  (std::vector<std::string>{"LUOLA.0", "LUOLA.1", std::string(200, 'a')}));
    }
}

TEST(CheckProjectMapFiles, ALinkToNoFileYetStaysAndTheMapGoesWhereItPoints) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    std::filesystem::create_directory(dir.path / "kuvat");
    std::filesystem::create_symlink("kuvat/uusi.dot", dir.path / "kartta.dot");
    // A chain: a link to a link to no file.
    std::filesystem::create_symlink("uusi.svg", dir.path / "kuvat" / "linkki.svg");  // beside it
    std::filesystem::create_symlink("kuvat/linkki.svg", dir.path / "kartta.svg");
    ChildCheck run = runCheckInChild(dir.path, {"--dot", "kartta.dot", "--svg", "kartta.svg", "LUOLA"}, Keep::Root);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "kartta.dot"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path / "kartta.dot"), "kuvat/uusi.dot");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "kartta.svg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "kuvat" / "linkki.svg"));
    EXPECT_EQ(testing_support::readBytes(dir.path / "kuvat" / "uusi.dot"), plainDot());
    EXPECT_TRUE(readSvg(testing_support::readBytes(dir.path / "kuvat" / "uusi.svg")).wellFormed);
    EXPECT_EQ(testing_support::directoryEntries(dir.path / "kuvat"),
              (std::vector<std::string>{"linkki.svg", "uusi.dot", "uusi.svg"}));
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta.dot", "kartta.svg", "kuvat"}));
}

TEST(CheckProjectMapFiles, AReplacedFileKeepsItsMode) {
    // Under umask 022 a new file gets 0644; a replaced one keeps its own.
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    for (const char* file : {"kartta.dot", "kartta.svg"}) {
        testing_support::writeBytes(dir.path / file, "vanha");
        chmod((dir.path / file).c_str(), 0600);
    }
    ChildCheck run = runCheckInChild(
        dir.path, {"--dot", "kartta.dot", "--svg", "kartta.svg", "--png", "uusi.png", "LUOLA"}, Keep::Root);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(testing_support::readBytes(dir.path / "kartta.dot"), plainDot());
    EXPECT_TRUE(readSvg(testing_support::readBytes(dir.path / "kartta.svg")).wellFormed);
    EXPECT_EQ(modeOf(dir.path / "kartta.dot"), 0600u);
    EXPECT_EQ(modeOf(dir.path / "kartta.svg"), 0600u);
    EXPECT_EQ(modeOf(dir.path / "uusi.png"), 0644u);
}

TEST(CheckProjectMapFiles, InAFolderThatTakesNoNewFileAWritableMapIsRewrittenInPlace) {
    // The folder takes no temporary file; the map files themselves may be
    // written, and get the whole new map (the picture from dot too).
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    for (const char* file : {"kartta.dot", "kartta.svg"}) {
        testing_support::writeBytes(dir.path / file, std::string(20000, 'v'));
        chmod((dir.path / file).c_str(), 0666);
    }
    chmod(dir.path.c_str(), 0555);
    ChildCheck run = runCheckInChild(dir.path, {"--dot", "kartta.dot", "--svg", "kartta.svg", "LUOLA"});
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(testing_support::readBytes(dir.path / "kartta.dot"), plainDot());
    std::string svg = testing_support::readBytes(dir.path / "kartta.svg");
    EXPECT_TRUE(readSvg(svg).wellFormed) << svg;
    EXPECT_EQ(svg.find('v' + std::string(100, 'v')), std::string::npos);
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta.dot", "kartta.svg"}));
}

// How the writer gets its temporary file: unnamed, or, where the file
// system has no unnamed files, a hidden named one.
struct TemporaryKind {
    const char* name;
    void (*setUp)();
};
const TemporaryKind TemporaryKinds[] = {
    {"unnamed temporary file", noSetUp},
    {"named temporary file", child_run::refuseUnnamedFiles},
};

TEST(CheckProjectMapFiles, AFailedWriteLeavesTheOldMapAndNoTemporaryFile) {
    // A file size limit far below the map: the write fails on the way.
    for (const TemporaryKind& kind : TemporaryKinds) {
        for (std::string option : {"--dot", "--svg"}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + option);
            TempDir dir;
            writeProject(dir.path, "LUOLA", SmallProject);
            testing_support::writeBytes(dir.path / "kartta", "vanha");
            static void (*setUp)() = nullptr;
            setUp = kind.setUp;
            ChildCheck run = runCheckInChild(dir.path, {option, "kartta", "LUOLA"}, Keep::Root, [] {
                setUp();
                child_run::limitFileSize(100);
            });
            EXPECT_EQ(run.exitCode, 2) << run.errors;
            EXPECT_TRUE(run.errors == "check-project: tiedostoa ei voi kirjoittaa: kartta (File too large)\n" ||
                        run.errors.find("dot-ohjelma ei saanut kuvaa tehdyksi: kartta") != std::string::npos)
                << run.errors;
            EXPECT_EQ(testing_support::readBytes(dir.path / "kartta"), "vanha");
            EXPECT_EQ(testing_support::directoryEntries(dir.path),
                      (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta"}));
        }
    }
}

TEST(CheckProjectMapFiles, AMapWriteCleansUpTheTemporaryFileOfAKilledWriter) {
    // A writer of the kit killed in the middle of a write left its hidden
    // temporary file, an hour ago; the next map written in the folder
    // (where temporary files are named ones) takes it away. A fresh one
    // may belong to a writer still at work and stays.
    TempDir dir;
    writeProject(dir.path, "LUOLA", SmallProject);
    testing_support::writeBytes(dir.path / ".tarinakone-Ab3dE9.tmp", "kesken");
    ageFile(dir.path / ".tarinakone-Ab3dE9.tmp");
    testing_support::writeBytes(dir.path / ".tarinakone-tuore1.tmp", "kesken");
    ChildCheck run =
        runCheckInChild(dir.path, {"--dot", "kartta.dot", "LUOLA"}, Keep::Root, child_run::refuseUnnamedFiles);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(testing_support::readBytes(dir.path / "kartta.dot"), plainDot());
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{".tarinakone-tuore1.tmp", "LUOLA.0", "LUOLA.1", "kartta.dot"}));
}

// A map name that another user linked, in a sticky folder that everybody
// may write, to a file of the user's: status 2 and the line that names the
// link; the file stays as it was.
TEST(CheckProjectMapFiles, AnotherUsersLinkInASharedFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the test runs the check as one user and plants as another";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    writeProject(dir.path, "LUOLA", SmallProject);
    const std::filesystem::path shared = dir.path / "jaettu", own = dir.path / "oma";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    testing_support::writeBytes(own / "salainen", "salaisuus");
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);  // the child's user
    ASSERT_EQ(chown((own / "salainen").c_str(), 65534, 65534), 0);
    std::filesystem::create_symlink(own / "salainen", shared / "kartta.dot");
    ASSERT_EQ(lchown((shared / "kartta.dot").c_str(), 65533, 65533), 0);  // another user's
    ChildCheck run = runCheckInChild(dir.path, {"--dot", "jaettu/kartta.dot", "LUOLA"});
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_EQ(run.errors, "check-project: tiedostoa ei voi kirjoittaa: jaettu/kartta.dot (Permission denied)\n");
    EXPECT_EQ(testing_support::readBytes(own / "salainen"), "salaisuus");
    EXPECT_TRUE(std::filesystem::is_symlink(shared / "kartta.dot"));
}

namespace {

// A dot that never finishes: it notes its process id in `pidFile` (whole,
// by a rename) and sleeps.
void writeSleepingDot(const TempDir& tools) {
    std::string pidFile = testing_support::shellQuote(tools.path / "dot.pid");
    testing_support::writeBytes(tools.path / "dot", "#!/bin/sh\necho $$ >" + pidFile + ".new && mv " + pidFile +
                                                        ".new " + pidFile + "\nexec sleep 30\n");
    std::filesystem::permissions(tools.path / "dot", std::filesystem::perms::owner_all);
}

// The sleeping dot's process id once it has started (-1 after 10 s).
pid_t sleepingDotPid(const TempDir& tools) {
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(tools.path / "dot.pid"))
            return static_cast<pid_t>(std::stoi(testing_support::readBytes(tools.path / "dot.pid")));
        usleep(10'000);
    }
    return -1;
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet),
// waited for up to 5 s.
bool processEnds(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::filesystem::path file = "/proc/" + std::to_string(pid) + "/stat";
        std::string stat;
        try {
            stat = testing_support::readBytes(file);
        } catch (const std::runtime_error&) {
            return true;
        }
        std::size_t close = stat.rfind(')');
        if (stat.empty() || (close != std::string::npos && stat.compare(close, 3, ") Z") == 0)) return true;
        usleep(10'000);
    }
    return false;
}

pid_t gCheckPid = -1;
std::filesystem::path gPidFile;

// In the child, before check-project starts: a helper process that sends
// SIGTERM to check-project alone once dot has started.
void termWhenDotRuns() {
    child_run::refuseUnnamedFiles();
    gCheckPid = getpid();
    if (fork() != 0) return;
    for (int i = 0; i < 1000 && access(gPidFile.c_str(), F_OK) != 0; ++i) usleep(10'000);
    kill(gCheckPid, SIGTERM);
    _exit(0);
}

}  // namespace

TEST(CheckProjectMap, ATerminalSeesTheMapDrawnAndCtrlCEndsDotAndLeavesTheOldPicture) {
    // Ctrl-C reaches the whole foreground job; SIGTERM from another
    // terminal only check-project, which must end dot itself.
    struct Ending {
        const char* name;
        bool ctrlC;
        int status;
    };
    for (const Ending& ending : {Ending{"Ctrl-C", true, 128 + SIGINT}, Ending{"SIGTERM", false, 128 + SIGTERM}}) {
        SCOPED_TRACE(ending.name);
        TempDir dir;
        writeProject(dir.path, "LUOLA", SmallProject);
        testing_support::writeBytes(dir.path / "kartta.svg", "vanha");
        TempDir tools;
        writeSleepingDot(tools);
        testing_support::TmuxSession s("env PATH=" + testing_support::shellQuote(tools.path.string() + ":/usr/bin:/bin") +
                                           " " + testing_support::shellQuote(testing_support::binaryDir() / "check-project") +
                                           " --svg kartta.svg LUOLA",
                                       dir.path);
        ASSERT_TRUE(s.waitForText("Piirretään karttaa (2 paikkaa, 3 valintaa, svg)...")) << s.screenText();
        pid_t dot = sleepingDotPid(tools);
        ASSERT_GT(dot, 0);
        if (ending.ctrlC) s.sendKey("C-c");
        else s.signal(SIGTERM);
        EXPECT_EQ(s.waitForExit(), ending.status) << s.screenText();
        EXPECT_TRUE(processEnds(dot));
        if (!processEnds(dot)) kill(dot, SIGKILL);
        EXPECT_EQ(testing_support::readBytes(dir.path / "kartta.svg"), "vanha");
        EXPECT_EQ(testing_support::directoryEntries(dir.path),
                  (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "kartta.svg"}));
    }
}

TEST(CheckProjectMapFiles, ASignalWhileDotDrawsEndsDotAndDropsTheNamedTemporaryFile) {
    // No terminal: no progress line; the named temporary file of the
    // picture goes with the run, not at some later write.
    TempDir dir;
    openToAll(dir);
    writeProject(dir.path, "LUOLA", SmallProject);
    TempDir tools;
    writeSleepingDot(tools);
    gPidFile = tools.path / "dot.pid";
    std::string path = std::getenv("PATH");
    setenv("PATH", (tools.path.string() + ":" + path).c_str(), 1);
    ChildCheck run = runCheckInChild(dir.path, {"--svg", "kartta.svg", "LUOLA"}, Keep::Root, termWhenDotRuns);
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(run.errors, "");
    pid_t dot = sleepingDotPid(tools);
    ASSERT_GT(dot, 0);
    EXPECT_TRUE(processEnds(dot));
    if (!processEnds(dot)) kill(dot, SIGKILL);
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}
