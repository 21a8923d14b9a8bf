// The parts of twee on their own: the link forms, the story-format code
// left out, the lines of a place, the stand-ins of characters, the readers
// of both formats with the lines they name, the numbering of places, the
// IFID's hash and the JSON of StoryData.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp437.h"
#include "twee/ifid.h"
#include "twee/passage_draft.h"
#include "twee/story.h"
#include "twee/story_import.h"
#include "twee/text_codes.h"
#include "twee/transliteration.h"
#include "tests/support/test_files.h"

using testing_support::cp437;
using testing_support::utf8;

namespace {

// The records are large: one of each for the whole test program.
StoryFile story;
StoryImport imported;
// draftOf empties this record itself; the tests that call readStory or importStory clear it first.
// What notesOf gives is therefore of the latest run alone.
ImportNotes notes;
PassageDraft draft;

// Entries past lineCount are not part of the text. The code page 437 bytes are turned into UTF-8,
// so that a test can compare them with a plain literal.
std::vector<std::string> descriptionOf(const PassageDraft& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < d.lineCount; ++i) lines.push_back(utf8(d.description[i].view()));
    return lines;
}

void draftOf(std::string_view text, int firstLine = 1) {
    clearNotes(notes);
    draftPassage(text, firstLine, 0, draft, &notes);
}

// The kinds of the notes, in their order.
std::vector<NoteKind> kindsOf(const ImportNotes& all) {
    std::vector<NoteKind> kinds;
    for (std::size_t i = 0; i < all.count; ++i) kinds.push_back(all.items[i].kind);
    return kinds;
}

// The pointers lead into the shared notes: read them before the next draftOf or clearNotes, which
// use the same items anew.
std::vector<const ImportNote*> notesOf(NoteKind kind) {
    std::vector<const ImportNote*> found;
    for (std::size_t i = 0; i < notes.count; ++i)
        if (notes.items[i].kind == kind) found.push_back(&notes.items[i]);
    return found;
}

}  // namespace

TEST(TweeLinks, EveryFormGivesTheTextAndTargetThatTwineReads) {
    struct Case {
        std::string link, text, target;
        int codeNotes;
    };
    const std::vector<Case> cases = {
        {"[[Torni]]", "Torni", "Torni", 0},
        {"[[Kulje metsään|Metsä]]", "Kulje metsään", "Metsä", 0},
        {"[[Mene lähteelle->Lähde]]", "Mene lähteelle", "Lähde", 0},
        {"[[Luola<-Laskeudu luolaan]]", "Laskeudu luolaan", "Luola", 0},
        {"[[a->b->3]]", "a->b", "3", 0},         // the rightmost arrow
        {"[[A<-b<-c]]", "b<-c", "A", 0},         // the leftmost back arrow
        {"[[a|b->3]]", "a|b", "3", 0},           // an arrow before a bar
        {"[[x<-y|z]]", "y|z", "x", 0},
        {"[[a|b|c]]", "a|b", "c", 0},            // the rightmost bar
        {"[[Loppuu->]]", "Loppuu->", "Loppuu->", 0},  // an empty target: the whole is the name
        {"[[Kysy->Kylä][$kysytty to true]]", "Kysy", "Kylä", 1},  // the setter is code
        {"[[ Välit -> Ympäri ]]", " Välit ", " Ympäri ", 0},     // as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        draftOf(c.link);
        ASSERT_EQ(draft.linkCount, 1);
        EXPECT_EQ(utf8(draft.links[0].text.view()), c.text);
        // The target is compared as it is, the text through utf8(): a target keeps the UTF-8 of
        // the source, while the text is already in code page 437.
        EXPECT_EQ(draft.links[0].target.view(), c.target);
        EXPECT_EQ(draft.lineCount, 0) << "a line of links alone shows nothing";
        EXPECT_EQ(notesOf(NoteKind::CodeLeftOut).size(), static_cast<std::size_t>(c.codeNotes));
        EXPECT_FALSE(notes.lost && c.codeNotes == 0);
    }
}

TEST(TweeLinks, LinksThatAreNoChoices) {
    // An arrow with nothing before it takes the target as the text, and a note tells of it. This
    // differs from an empty target, where the whole link is the name.
    draftOf("[[->Kohde]]");
    ASSERT_EQ(draft.linkCount, 1);
    EXPECT_EQ(utf8(draft.links[0].text.view()), "Kohde");
    EXPECT_EQ(notesOf(NoteKind::LinkTextEmpty).size(), 1u);

    // Three links that give no choice, each with its own trace in the text: the web link leaves
    // its text täällä, the empty one leaves nothing, so two blanks meet, and the one without an
    // end stays as written.
    draftOf("Kotisivu [[täällä->https://example.com/x]] ja [[]] sekä [[kesken");
    EXPECT_EQ(draft.linkCount, 0);
    EXPECT_EQ(descriptionOf(draft), std::vector<std::string>{"Kotisivu täällä ja  sekä [[kesken"});
    EXPECT_EQ(notesOf(NoteKind::ExternalLink).size(), 1u);
    EXPECT_EQ(notesOf(NoteKind::EmptyLink).size(), 1u);
    EXPECT_EQ(notesOf(NoteKind::UnclosedLink).size(), 1u);
    EXPECT_TRUE(notes.lost);

    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += "[[Valinta " + std::to_string(i) + "->" + std::to_string(i) + "]]\n";
    draftOf(eleven);
    EXPECT_EQ(draft.linkCount, 10);
    EXPECT_EQ(utf8(draft.links[9].text.view()), "Valinta 10");
    ASSERT_EQ(notesOf(NoteKind::TooManyLinks).size(), 1u);
    EXPECT_EQ(notesOf(NoteKind::TooManyLinks)[0]->line, 11);

    draftOf("[[" + std::string(90, 'x') + "->A]]");
    EXPECT_EQ(draft.links[0].text.size(), 80u);
    EXPECT_EQ(notesOf(NoteKind::LinkTextCut).size(), 1u);
}

TEST(TweeText, StoryFormatCodeIsLeftOutAndTheTextAroundItStays) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int codeNotes;
    };
    // In the Hinta row $5 stays, as a digit starts no variable; $nimi.kenttä goes together with
    // its field but leaves the full stop, and $käynnit goes too. That makes two notes, and the
    // line keeps the blank at its end.
    const std::vector<Case> cases = {
        {"<<set $a to 1>>Teksti.", {"Teksti."}, 1},
        {"<<if $a > 1>>auki<<else>>kiinni<</if>>", {"aukikiinni"}, 3},
        {"<<script>>if (a >> 1) {}<</script>>Jäi.", {"Jäi."}, 1},
        {"(if: $x is \"a\")[Piilo] näkyy", {"Piilo näkyy"}, 1},
        {"(print: $hero's name) jää", {" jää"}, 1},
        {"|nimi>[Koukku]<nimi| ja ?nimi", {"Koukku ja ?nimi"}, 1},
        {"Hinta $5 ja $nimi.kenttä. $käynnit", {"Hinta $5 ja . "}, 2},
        {"<b>Lihava</b> ja <i class='x'>kalteva</i>", {"Lihava ja kalteva"}, 4},
        {"a<!-- piilo -->b /* kommentti */ c /% vanha %/", {"ab  c "}, 3},
        {"<% s.x = 1 %>Lumi", {"Lumi"}, 1},
        {"<script>alert(\"<b>\")</script>Jäljelle", {"Jäljelle"}, 1},
        {"[img[kuva.png]]Kuva", {"Kuva"}, 1},
        {"Rivi<br>Toinen<br/>Kolmas", {"Rivi", "Toinen", "Kolmas"}, 0},  // line breaks, kept
        {"(huom: Harlowe lukee tämän makroksi)", {}, 1},
        // Not code: the text stays as it is.
        {"a << b ja c < d ja 3 > 2", {"a << b ja c < d ja 3 > 2"}, 0},
        {"(3: ei makro) ja (ei makroa) ja $ 5", {"(3: ei makro) ja (ei makroa) ja $ 5"}, 0},
        {"Kesken <<set $x", {"Kesken <<set "}, 1},  // no macro, but a variable
        {"[hakasulkeet] ja ]", {"[hakasulkeet] ja ]"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        draftOf(c.text);
        EXPECT_EQ(descriptionOf(draft), c.lines);
        EXPECT_EQ(notesOf(NoteKind::CodeLeftOut).size(), static_cast<std::size_t>(c.codeNotes));
    }
}

TEST(TweeText, CodeOverSeveralLinesKeepsTheLinesOfTheNotesAfterIt) {
    draftOf("Yksi\n<<set $x to {\n  y: 2 }>>\nKolme <b>\n", 10);
    EXPECT_EQ(descriptionOf(draft), (std::vector<std::string>{"Yksi", "Kolme "}));
    std::vector<const ImportNote*> code = notesOf(NoteKind::CodeLeftOut);
    ASSERT_EQ(code.size(), 2u);
    EXPECT_EQ(code[0]->line, 11);
    EXPECT_EQ(code[0]->text.view(), "<<set $x to {   y: 2 }>>");
    EXPECT_EQ(code[1]->line, 13);
}

TEST(TweeText, ParagraphsBecomeTheLinesOfAPlace) {
    std::string words;
    // Ten words of five characters and thirty of six, with 39 blanks between them, make 269
    // characters. Three lines of 80 can't hold that, so the four expected below are also the
    // fewest possible.
    for (int i = 0; i < 40; ++i) words += (i ? " " : "") + std::string("sana") + std::to_string(i);
    draftOf(words);
    std::string joined;
    for (const std::string& line : descriptionOf(draft)) {
        EXPECT_LE(line.size(), 80u);
        EXPECT_NE(line.back(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(draft.lineCount, 4);

    // A word longer than a line has no blank to break at and is cut at 80. Its last 20 characters
    // begin the next line, and the following word joins them there.
    draftOf(std::string(100, 'x') + " loppu");
    EXPECT_EQ(descriptionOf(draft), (std::vector<std::string>{std::string(80, 'x'), std::string(20, 'x') + " loppu"}));

    // Empty lines: none before the first text or after the last, a line of
    // one blank between texts; a line of blanks stays as it is.
    draftOf("\n\nEka\n\n\nToka\n   \nKolmas\n\n\n");
    EXPECT_EQ(descriptionOf(draft), (std::vector<std::string>{"Eka", " ", " ", "Toka", "   ", "Kolmas"}));

    // A link in a line of text leaves its text there; a line of links goes.
    draftOf("Näet [[oven->Ovi]] edessäsi.\n\n[[A]] [[B]]\n<<set $x to 1>>\n");
    EXPECT_EQ(descriptionOf(draft), std::vector<std::string>{"Näet oven edessäsi."});
    EXPECT_EQ(draft.linkCount, 3);
    // The macro of the last line is noted as code left out.
    EXPECT_EQ(notesOf(NoteKind::CodeLeftOut).size(), 1u);
}

TEST(TweeText, LinesPastFifteenAreLeftOutAndCounted) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "Rivi " + std::to_string(i) + "\n";
    draftOf(text, 5);
    EXPECT_EQ(draft.lineCount, 15);
    EXPECT_EQ(utf8(draft.description[14].view()), "Rivi 15");
    std::vector<const ImportNote*> cut = notesOf(NoteKind::LinesCut);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0]->value, 5);
    EXPECT_EQ(cut[0]->line, 20);
    EXPECT_EQ(cut[0]->text.view(), "Rivi 16");
    EXPECT_TRUE(notes.lost);
}

TEST(TweeCharacters, EveryCharacterIsItselfAStandInOrAQuestionMark) {
    for (char32_t cp = 0x20; cp < 0x3100; ++cp) {
        if (cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        Cp437Char c = cp437Char(cp);
        int byte = unicodeToCp437(cp);
        ASSERT_EQ(c.exact, byte >= 0) << std::hex << static_cast<unsigned long>(cp);
        if (c.exact) {
            ASSERT_EQ(c.text.size(), 1u);
            // Looks the byte up again to see that it leads back to the same character. U+00A0, the
            // no-break space, is let through without that comparison.
            EXPECT_EQ(Cp437ToUnicode[c.text.at(0)] == cp || cp == 0xA0, true);
        }
        for (std::size_t i = 0; i < c.text.size(); ++i)
            ASSERT_TRUE(c.text.at(i) >= 32 && c.text.at(i) != 127) << std::hex << static_cast<unsigned long>(cp);
    }
}

TEST(TweeCharacters, StandInsOfTheTable) {
    struct Case {
        std::string utf8, cp437Text;  // the stand-in, in UTF-8
    };
    const std::vector<Case> cases = {
        {"Š", "S"},   {"ž", "z"},   {"ő", "ö"},   {"Ø", "Ö"},   {"ø", "ö"},  {"õ", "o"},   {"Ł", "L"},
        {"œ", "oe"},  {"“", "\""},  {"’", "'"},   {"—", "-"},   {"…", "..."}, {"€", "EUR"}, {"•", "∙"},
        {"Ж", "Zh"},  {"ж", "zh"},  {"Щ", "Shch"}, {"λ", "l"},  {"β", "ß"},   {"μ", "µ"},   {"日", "?"},
        {"\u200B", ""}, {"\u00AD", ""}, {"\u2003", " "},
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        char32_t cp = 0;
        ASSERT_TRUE(utf8Next(c.utf8, at, cp));
        Cp437Char got = cp437Char(cp);
        EXPECT_FALSE(got.exact) << c.utf8;
        EXPECT_EQ(utf8(got.text.view()), c.cp437Text) << c.utf8;
    }
}

TEST(TweeCharacters, DecomposedLettersComeTogetherAndTheRestIsListed) {
    // ä and Å as a letter and its mark; š has no letter in code page 437.
    draftOf("a\u0308iti ja A\u030Angstr\u00F6m ja s\u030Cakki \u65E5\u65E5");
    // A letter and its mark are taken together: a with U+0308 becomes ä, which has a byte. For s
    // with U+030C the plain letter stays, and the note names the mark, with an empty text for what
    // replaced it.
    EXPECT_EQ(descriptionOf(draft), std::vector<std::string>{"äiti ja Ångström ja sakki ??"});
    std::vector<const ImportNote*> replaced = notesOf(NoteKind::CharacterReplaced);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0]->value, 0x030C);
    EXPECT_EQ(replaced[0]->text.view(), "");
    EXPECT_EQ(replaced[1]->value, 0x65E5);
    EXPECT_EQ(replaced[1]->value2, 2);
    EXPECT_EQ(replaced[1]->text.view(), "?");

    // A tab is a blank; another control character is listed.
    draftOf("a\tb\x01" "c");
    EXPECT_EQ(descriptionOf(draft), std::vector<std::string>{"a b?c"});
    ASSERT_EQ(notesOf(NoteKind::CharacterReplaced).size(), 1u);
    EXPECT_EQ(notesOf(NoteKind::CharacterReplaced)[0]->value, 1);
}

TEST(TweeReader, FilesThatAreNoStoryNameTheLine) {
    struct Case {
        std::string name, bytes;
        ReadProblemKind kind;
        int line;
    };
    const std::vector<Case> cases = {
        {"not UTF-8", ":: A\nteksti\nrikki \xFF\n", ReadProblemKind::NotUtf8, 3},
        {"cut UTF-8 at the end", ":: A\n\xC3", ReadProblemKind::NotUtf8, 2},
        {"overlong UTF-8", ":: A\n\xC0\xAF\n", ReadProblemKind::NotUtf8, 2},
        {"no name", ":: A\nx\n::   [tagi]\n", ReadProblemKind::UnnamedPassage, 3},
        {"unclosed tags", "\n:: A [tagi\n", ReadProblemKind::UnclosedTags, 2},
        {"plain text", "Tämä ei ole tarina.\n", ReadProblemKind::NotAStory, 0},
        {"empty", "", ReadProblemKind::NotAStory, 0},
        {"unclosed passage element", "<html>\n<tw-storydata name=\"x\">\n<tw-passagedata pid=\"1\" name=\"A\">teksti",
         ReadProblemKind::UnclosedElement, 3},
        {"unclosed story element", "<tw-storydata name=\"x\"><tw-passagedata name=\"A\"></tw-passagedata>",
         ReadProblemKind::UnclosedElement, 1},
        {"unnamed passage element",
         "<tw-storydata>\n\n<tw-passagedata pid=\"1\" name=\" \">a</tw-passagedata></tw-storydata>",
         ReadProblemKind::UnnamedPassage, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearNotes(notes);
        ReadProblem problem;
        ASSERT_FALSE(readStory(c.bytes, story, notes, problem));
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.line, c.line);
    }
}

TEST(TweeReader, Twee3HeadersAndWhatIsNotedOfThem) {
    const std::string bytes =
        "\xEF\xBB\xBFJohdanto ennen kohtia.\n"
        ":: StoryTitle\n  Nimi  \n\n"
        ":: StoryData\n{\"ifid\": \"A\", \"start\": \"Alk\\u00e4\", \"tag-colors\": {\"a\": \"red\"}}\n"
        ":: Alkä [alku  metsä] {\"position\":\"1,2\"}\r\nrivi\r\n\r\n\r\n"
        ":: \\[Hakasulut\\] ja \\\\ <10,20>\nteksti\n"
        ":: Rikki {ei json\n"
        ":: Alkä\ntoinen\n"
        ":: Koodi [script]\nx();\n";
    clearNotes(notes);
    ReadProblem problem;
    ASSERT_TRUE(readStory(bytes, story, notes, problem));
    EXPECT_EQ(story.format, StoryFormat::Twee3);
    EXPECT_EQ(story.title.view(), "Nimi");
    EXPECT_TRUE(story.startGiven);
    EXPECT_EQ(story.startName.view(), "Alkä");
    // StoryTitle and StoryData are kept in the list too, which is why the start passage is at
    // index 2.
    ASSERT_EQ(story.count, 7u);
    const StoryPassage& start = story.passages[2];
    EXPECT_EQ(start.tags.view(), "alku metsä");
    EXPECT_EQ(start.headerLine, 7);
    EXPECT_EQ(start.textLine, 8);
    bool cut = false;
    PassageBuffer buffer;
    EXPECT_EQ(passageText(story, start, buffer, cut), "rivi") << "trailing empty lines go";
    // In a header a backslash makes the next character part of the name, so these brackets open no
    // tags. The pair 10,20 after the name is not part of it.
    EXPECT_EQ(story.passages[3].name.view(), "[Hakasulut] ja \\");
    EXPECT_EQ(findPassage(story, "[Hakasulut] ja \\"), 3);
    EXPECT_TRUE(story.passages[5].duplicate);
    EXPECT_EQ(findPassage(story, "Alkä"), 2);
    EXPECT_EQ(story.passages[6].role, PassageRole::Script);

    EXPECT_EQ(kindsOf(notes), (std::vector<NoteKind>{NoteKind::MetadataUnreadable, NoteKind::DuplicatePassage,
                                            NoteKind::TextBeforeFirstPassage}));
    EXPECT_EQ(notes.items[1].line, 14);
    EXPECT_EQ(notes.items[2].line, 1);
}

TEST(TweeReader, Twine2HtmlElementsAndEntities) {
    // Two false starts come before the story, a tw-storydata inside a script's string and one
    // inside a comment, and neither may be taken for the element. The attributes come with double
    // quotes, single quotes, no quotes and no value.
    const std::string bytes =
        "<html><head><script>var s = \"<tw-storydata name='väärä'>\";</script></head><body>\n"
        "<!-- <tw-storydata name=\"kommentti\"> -->\n"
        "<TW-STORYDATA name=\"Tarina &amp; muuta\" startnode=\"2\" ifid=\"X\" hidden>"
        "<style type=\"text/twine-css\">body{}</style><script type=\"text/twine-javascript\"></script>\n"
        "<tw-passagedata pid=\"1\" name=\"&lt;Eka&gt;\" tags=\"a  b\">&lt;b&gt; &amp; &#228;&#x263a; &quot;&apos; "
        "&tuntematon; &#0;</tw-passagedata>\n"
        "<tw-passagedata pid='2' name=Toka>rivi\nrivi</tw-passagedata>\n"
        "</tw-storydata>\n"
        "<tw-storydata name=\"Toinen\"></tw-storydata></body></html>";
    clearNotes(notes);
    ReadProblem problem;
    ASSERT_TRUE(readStory(bytes, story, notes, problem));
    EXPECT_EQ(story.format, StoryFormat::Twine2Html);
    EXPECT_EQ(story.title.view(), "Tarina & muuta");
    // startnode gives a pid, not a name: 2 is looked up among the passages and leads to Toka.
    EXPECT_EQ(story.startName.view(), "Toka");
    ASSERT_EQ(story.count, 2u);
    EXPECT_EQ(story.passages[0].name.view(), "<Eka>");
    EXPECT_EQ(story.passages[0].tags.view(), "a b");
    EXPECT_EQ(story.passages[0].headerLine, 4);
    EXPECT_EQ(story.passages[1].textLine, 5);
    bool cut = false;
    PassageBuffer buffer;
    // Entities are decoded once, so the escaped b tag is plain text here. An unknown entity stays
    // as written, and the character number 0 gives U+FFFD.
    EXPECT_EQ(passageText(story, story.passages[0], buffer, cut), "<b> & ä☺ \"' &tuntematon; \uFFFD");
    EXPECT_EQ(kindsOf(notes), (std::vector<NoteKind>{NoteKind::StoryStylesheet, NoteKind::MoreStories}));
}

TEST(TweeImport, StartNumbersAndMissingTargetsGetTheirPlaces) {
    // The passages are counted from 0 in the order of the file, StoryData first, and the member
    // passage checked below holds that index: Alku is 2 though it becomes place 0.
    const std::string bytes =
        ":: StoryData\n{\"ifid\": \"X\", \"start\": \"Alku\"}\n"
        ":: 3\n[[Alku]]\n"
        ":: Alku\n[[3]] [[Nimetön]] [[7]] [[Puuttuva]] [[999]] [[0]] [[ Nimetön ]] [[Puuttuva]]\n"
        ":: Nimetön\nEi linkkejä.\n"
        ":: 0\n[[Alku]]\n"
        ":: 999\nGAME OVER\n"
        ":: StoryInit\n<<set $x to 1>>\n";
    clearNotes(notes);
    ReadProblem problem;
    ASSERT_TRUE(readStory(bytes, story, notes, problem));
    importStory(story, imported, notes);
    ASSERT_EQ(imported.placeCount, 4);
    std::vector<int> present;
    for (int n = 0; n < PlaceNumbers; ++n)
        if (imported.places[n].present) present.push_back(n);
    EXPECT_EQ(present, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(imported.places[0].passage, 2);  // Alku
    EXPECT_EQ(imported.places[3].passage, 1);  // "3" keeps its number
    EXPECT_EQ(imported.places[1].passage, 3);  // Nimetön: the lowest free number
    EXPECT_EQ(imported.places[2].passage, 4);  // "0" is no free number

    // Eight links, eight targets. [[0]] goes to 2, as that is where the passage named 0 was
    // placed, and [[ Nimetön ]] finds its passage in spite of the blanks. Places 0 to 3 are taken,
    // so Puuttuva gets 4.
    const Place& start = imported.places[0].place;
    std::vector<int> targets(start.targets, start.targets + 8);
    // 7 names a place not written yet; Puuttuva gets the next free number.
    EXPECT_EQ(targets, (std::vector<int>{3, 1, 7, 4, 999, 2, 1, 4}));
    const Place& unlinked = imported.places[1].place;
    EXPECT_EQ(unlinked.choices[0].view(), EndChoiceText);
    EXPECT_EQ(unlinked.targets[0], EndPlace);

    std::vector<const ImportNote*> broken = notesOf(NoteKind::BrokenLink);
    // Both links to Puuttuva are noted, and both lead to the same place 4. The link to 7 comes
    // before them in the text but is not noted.
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0]->text.view(), "Puuttuva");
    EXPECT_EQ(broken[0]->value, 4);
    EXPECT_EQ(notesOf(NoteKind::SpecialPassage).size(), 1u);
    EXPECT_TRUE(notesOf(NoteKind::EndPassageText).empty());
    EXPECT_TRUE(notes.lost);  // StoryInit
}

TEST(TweeImport, WithoutAStartTheStartPassageOrTheFirstBegins) {
    ReadProblem problem;
    clearNotes(notes);
    ASSERT_TRUE(readStory(":: Eka\na\n:: Start\nb\n", story, notes, problem));
    importStory(story, imported, notes);
    EXPECT_EQ(imported.places[0].passage, 1);
    EXPECT_TRUE(notes.count == 0);

    clearNotes(notes);
    // The start named in StoryData is not in the story, so the first passage that can be a place
    // begins. StoryData itself has index 0, hence 1.
    ASSERT_TRUE(readStory(":: StoryData\n{\"start\": \"Ei ole\"}\n:: Eka\na\n:: 999\nLoppu tuli.\n", story, notes,
                          problem));
    importStory(story, imported, notes);
    EXPECT_EQ(imported.places[0].passage, 1);
    EXPECT_EQ(kindsOf(notes), (std::vector<NoteKind>{NoteKind::StartNotFound, NoteKind::NoStart, NoteKind::EndPassageText}));
}

TEST(TweeIfid, Sha1AndTheNameBasedUuid) {
    struct Case {
        std::string bytes, digest;
    };
    // The lengths lie around SHA-1's block of 64 bytes. The padding takes at least nine, one for
    // the mark and eight for the length: 55 + 9 fills one block exactly, 56 needs a second, 64 is
    // a full block with the padding in the next, and 1000 runs over many.
    const std::vector<Case> cases = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba"},
    };
    for (const Case& c : cases) {
        unsigned char digest[20];
        sha1(c.bytes, digest);
        char hex[41];
        for (int i = 0; i < 20; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_EQ(std::string(hex), c.digest) << c.bytes.size();
    }
    constexpr unsigned char Dns[16] = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                       0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    // A name-based UUID of version 5: the 5 opens the third group, and the fourth opens with 8, 9,
    // A or B, here 9. The digits are written in capitals.
    EXPECT_EQ(nameBasedUuid(Dns, "python.org").view(), "886313E1-3B8A-5372-9B90-0C9AEE199E5D");
}

TEST(TweeJson, StoryDataAndObjectsThatAreNone) {
    StoryDataFields fields;
    // The value of start holds a surrogate pair that must become one character, an escaped quote
    // and a line break. Keys without a field are passed over, and the bracket inside a string of
    // tags must not end the array.
    ASSERT_TRUE(readStoryData(
        "{ \"start\" : \"\\u00c4\\ud83d\\ude00\\\"\\n\", \"zoom\": 1.5e0, \"tags\": [1, {\"a\": \"]\"}], "
        "\"format\": \"Harlowe\" }",
        fields));
    EXPECT_EQ(fields.start.view(), "Ä😀\"\n");
    EXPECT_EQ(fields.format.view(), "Harlowe");
    // In turn: no end, no value, an array, text after the object, no colon, a comma before the
    // end, and an escape that JSON does not have.
    for (std::string_view bad : {"{", "{\"a\":}", "[]", "{} x", "{\"a\" 1}", "{\"a\": 1,}", "{\"a\": \"\\q\"}"})
        EXPECT_FALSE(isJsonObject(bad)) << bad;
    EXPECT_TRUE(isJsonObject(" {\"position\":\"600,400\",\"size\":\"100,200\"} "));
}
