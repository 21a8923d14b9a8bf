/*
 * Exports a project's places as one Twee file. runExport fills the shared game record with the
 * title and the places, has the layout give them positions, and only then writes the story
 * passages, a passage for each present place and an end passage if a choice leads there. Each
 * place's text is also drafted back as an import would read it and compared with the place.
 * Differences are warned about and counted without stopping the writing, and they end the run with
 * 1.
 */
#include "twee/twee_runs.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"
#include "common/text_file.h"
#include "game/place_text.h"
#include "twee/ifid.h"
#include "twee/layout.h"
#include "twee/passage_draft.h"
#include "twee/story_import.h"
#include "twee/twee_cli.h"

namespace {

// The story format named in StoryData: Twine's default, whose plain links
// [[text->target]] every common story format reads the same.
constexpr std::string_view ExportFormat = "Harlowe";
constexpr std::string_view ExportFormatVersion = "3.3.9";

// The records of the one export of a run.
ExportGame game;
TextFile tweeFile;

using PassageText = BoundedText<16 * 1024>;  // UTF-8: 15 lines and 10 links at most

void put(std::string_view utf8) { fileWrite(tweeFile, utf8); }

void putNumber(long value) { put(decimalText(value).view()); }

// The id depends on the title and the description lines of the start place, so a repeated export
// keeps it and a change to either gives a new one. Both must be in game before the call.
IfidText gameIfid() {
    BoundedText<8192> name;
    appendUtf8(name, game.title.view());
    name.push('\n');
    for (const LineText& line : game.places[StartPlace].description) {
        appendUtf8(name, line.view());
        name.push('\n');
    }
    return nameBasedUuid(IfidNamespace, name.view());
}

// The passage name is the bare place number, the same text that links use as their target. Place
// 12 at left 100, top 250 becomes :: 12 {"position":"100,250","size":"100,100"}.
void putHeader(PlaceNumber number) {
    put(":: ");
    putNumber(number);
    put(" {\"position\":\"");
    putNumber(game.positions[number].left);
    put(",");
    putNumber(game.positions[number].top);
    put("\",\"size\":\"100,100\"}\n");
}

// The passage text of a place: its description lines up to the last one
// that holds anything, as they are; then, after an empty line, a link for
// each choice in slot order.
void passageTextOf(const PlaceText& place, PassageText& text) {
    text.clear();
    int lastLine = 0;
    for (int i = 0; i < DescriptionLines; ++i)
        if (!place.description[i].empty()) lastLine = i + 1;
    for (int i = 0; i < lastLine; ++i) {
        appendUtf8(text, place.description[i].view());
        text.push('\n');
    }
    // True from the start when there is no description, so that such a text opens with its first
    // link and not with an empty line.
    bool separated = lastLine == 0;
    for (int k = 0; k < ChoiceSlots; ++k) {
        if (place.choices[k].empty()) continue;
        if (!separated) text.push('\n');
        separated = true;
        text.append("[[");
        appendUtf8(text, place.choices[k].view());
        text.append("->");
        // The number from choiceTarget is written, not the stored text, so a target outside 0-999
        // links to the end passage.
        text.append(decimalText(choiceTarget(place.targetTexts[k].view())).view());
        text.append("]]\n");
    }
}

// What an import of the passage would make of it, against the place: a
// text that does not come back the same is told, and counted.
// A text of the export that does not come back the same: the place's
// number as %1, `value` as %2 (a choice, a line), `other` as %3.
void warnPlace(PlaceNumber number, std::string_view pattern, long value = 0, std::string_view other = {}) {
    BoundedText<512> message;
    appendFormatted(message, pattern, {decimalText(number).view(), decimalText(value).view(), other});
    warnTwee(message.view());
}

// Returns false at the first difference, so a place gives at most one warning and counts once in
// runExport. The checks for known causes come before the comparison with the draft, whose warnings
// are more general.
bool comesBack(PlaceNumber number, const PlaceText& place, std::string_view text) {
    std::size_t at = 0;
    // Each round begins at the start of a line, so :: in the middle of a line passes. The newline
    // that ends the text takes at to its size and stops the loop.
    while (at < text.size()) {
        if (text.compare(at, 2, "::") == 0) {
            warnPlace(number, TR("paikka %1: rivi alkaa merkeillä ::, jotka aloittavat Twee-tiedostossa uuden kohdan"));
            return false;
        }
        at = text.find('\n', at);
        if (at == std::string_view::npos) break;
        ++at;
    }
    // What Twine's links cannot hold, and links in the text.
    for (int k = 0; k < ChoiceSlots; ++k) {
        std::string_view choice = place.choices[k].view();
        // Either mark would close the link early: a choice a]]b into place 5 would be written as
        // [[a]]b->5]].
        if (choice.find("]]") == std::string_view::npos && choice.find("][") == std::string_view::npos) continue;
        warnPlace(number, TR("paikka %1: valinnan %2 tekstissä on ]] tai ][, jotka Twinen linkki lukee linkin loppuna"),
                  k + 1);
        return false;
    }
    for (const LineText& line : place.description) {
        std::size_t open = line.view().find("[[");
        if (open != std::string_view::npos && line.view().find("]]", open + 2) != std::string_view::npos) {
            warnPlace(number, TR("paikka %1: kuvauksessa on [[ ]], josta tuonti tekisi valinnan"));
            return false;
        }
    }
    static PassageDraft draft;
    draftPassage(text, 1, -1, draft, nullptr);
    // The lines after the last one written are compared too, so an extra line made by the draft is
    // noticed.
    for (int i = 0; i < DescriptionLines; ++i) {
        if (draft.description[i] == place.description[i]) continue;
        warnPlace(number,
                  TR("paikka %1: kuvauksen rivi %2 ei palaisi tuonnissa samana (tarinaformaatin merkintöjä, tyhjä "
                     "rivi tai merkki, jota ei voi viedä)"),
                  i + 1);
        return false;
    }
    // Counts the choices that were written, since an empty slot gives no link: with slots 1 and 3
    // in use, slot 3 is compared with links[1].
    int link = 0;
    for (int k = 0; k < ChoiceSlots; ++k) {
        if (place.choices[k].empty()) continue;
        // The comparison below uses the exported number, so it cannot notice that the stored
        // target text was something else; that has to be told here.
        if (writtenPlaceNumber(place.targetTexts[k].view()) < 0) {
            warnPlace(number,
                      TR("paikka %1: valinnan %2 kohde ei ole paikan numero makerin muodossa, vaan se viedään "
                         "numerona %3"),
                      k + 1, decimalText(choiceTarget(place.targetTexts[k].view())).view());
            return false;
        }
        const DraftLink* got = link < draft.linkCount ? &draft.links[link] : nullptr;
        ++link;
        if (got != nullptr && got->text == place.choices[k] &&
            got->target == decimalText(choiceTarget(place.targetTexts[k].view())).view())
            continue;
        warnPlace(number, TR("paikka %1: valinta %2 ei palaisi tuonnissa samana (merkki, jota ei voi viedä)"), k + 1);
        return false;
    }
    if (link == 0) {
        // TRANSLATORS: %3 is the choice that an import gives a passage without a link.
        warnPlace(number, TR("paikka %1: paikassa ei ole valintaa, ja tuonti antaa sille valinnan \"%3\""), 0,
                  translate(EndChoice));
        return false;
    }
    // A surplus link came from the description in a form that the search of single lines above
    // does not catch.
    if (draft.linkCount != link) {
        warnPlace(number, TR("paikka %1: kuvauksessa on [[ ]], josta tuonti tekisi valinnan"));
        return false;
    }
    return true;
}

// Reads the project's places; a choice into 999 (or a target outside
// 0-999, which ends the game too) makes the end passage.
int readGame(const Project& project) {
    int count = 0;
    for (int n = 0; n <= HighestPlace; ++n) {
        game.present[n] = readPlaceTextIfPresent(project, static_cast<PlaceNumber>(n), game.places[n]);
        if (!game.present[n]) continue;
        ++count;
        // An empty slot is written without a link, so a target left in it must not call for the
        // end passage.
        for (int k = 0; k < ChoiceSlots; ++k)
            if (!game.places[n].choices[k].empty() && choiceTarget(game.places[n].targetTexts[k].view()) == EndPlace)
                game.endLinked = true;
    }
    return count;
}

}  // namespace

// Names and places are checked before openReplace, so a missing place 0 ends the run before the
// output is opened. The code after each failTwee relies on that call not returning.
void runExport(std::string_view projectArgument, std::string_view fileArgument, bool fileGiven) {
    Project project = cp437Name(projectArgument, NameKind::ProjectName);
    takeProjectName(project);
    if (project.empty()) failTwee(TR("anna projektin nimi (katso --help)"));
    bool toStandardOutput = fileGiven && fileArgument == "-";
    NameText file;
    if (toStandardOutput) {
        file.assign("/dev/stdout");
    } else if (fileGiven) {
        file = cp437Name(fileArgument, NameKind::FileName);
    } else {
        file = project;
        file.append(".twee");
    }
    if (file.empty()) failTwee(TR("anna tiedoston nimi (katso --help)"));
    if (file.length > FileNameLimit) {
        NameText detail;
        appendUtf8(detail, file.view());
        failTwee(TR("tiedoston nimi on yli 79 merkkiä pitkä: "), detail.view());
    }

    game.title.assign(projectPrefix(project));
    int count = readGame(project);
    if (!game.present[StartPlace]) {
        NameText name;
        appendUtf8(name, project.view());
        failTwee(count == 0 ? TR("projektissa ei ole yhtään paikkaa: ")
                            : TR("projektissa ei ole paikkaa 0, josta peli alkaa: "),
                 name.view());
    }

    // Needs the places that readGame filled in. A failed layout only warns, since the grid still
    // gives positions, and it is not counted among the differences.
    switch (layOutPassages(game)) {
    case LayoutSource::Dot: break;
    case LayoutSource::NoDot:
        warnTwee(TR("Graphvizin dot-ohjelmaa ei löydy: kohdat ovat Twinen kartalla ruudukossa (asenna graphviz)"));
        break;
    case LayoutSource::DotFailed:
        warnTwee(TR("Graphvizin dot-ohjelma ei asetellut karttaa: kohdat ovat Twinen kartalla ruudukossa"));
        break;
    case LayoutSource::DotTooSlow:
        warnTwee(TR("Graphvizin dot-ohjelma ei saanut karttaa valmiiksi 20 sekunnissa: kohdat ovat Twinen kartalla "
                    "ruudukossa"));
        break;
    }

    openReplace(tweeFile, file.view());
    NameText title;
    appendUtf8(title, game.title.view());
    put(":: StoryTitle\n");
    put(title.view());
    put("\n\n:: StoryData\n{\n  \"ifid\": \"");
    put(gameIfid().view());
    // The format's name and version are plain words: nothing to escape.
    put("\",\n  \"format\": \"");
    put(ExportFormat);
    put("\",\n  \"format-version\": \"");
    put(ExportFormatVersion);
    put("\",\n  \"start\": \"0\",\n  \"zoom\": 1\n}\n");

    int different = 0;
    static PassageText text;
    for (int n = 0; n <= HighestPlace; ++n) {
        if (!game.present[n]) continue;
        put("\n");
        putHeader(static_cast<PlaceNumber>(n));
        passageTextOf(game.places[n], text);
        put(text.view());
        if (!comesBack(static_cast<PlaceNumber>(n), game.places[n], text.view())) ++different;
    }
    // Links to the end use its number as their target, so a passage must exist under that name.
    if (game.endLinked) {
        put("\n");
        putHeader(EndPlace);
        put(EndWords);
        put("\n");
    }
    closeFile(tweeFile);

    if (!toStandardOutput) {
        BoundedText<512> line;
        appendFormatted(line, count == 1 ? TR("Viety %1 paikka tiedostoon %2.") : TR("Viety %1 paikkaa tiedostoon %2."),
                        {decimalText(count).view(), file.view()});
        writeLine(line.view());
    }
    // The file is already complete and closed here; the 1 tells that some place would not come
    // back the same.
    if (different > 0) endProgram(1);
}
