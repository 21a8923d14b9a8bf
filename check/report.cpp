/*
 * Prints the findings of a filled ProjectCheck on the console in two forms: writeReport as lines
 * for a reader, writeJsonReport as one JSON object for scripts. Both walk the same finding lists
 * and share the functions that build the reasons, so a finding is explained in the same words in
 * either form. The record is only read, so checkProject must have filled it first. Raw text from
 * the project's files passes through a filter on its way out: control bytes become "?" in the
 * report, while the JSON writer escapes them.
 */
#include "check/report.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"

namespace {

// A file's text as it may be shown: bytes below 32 and 127 become "?".
template <std::size_t N>
void appendShown(BoundedText<N>& text, std::string_view raw) {
    for (char c : raw) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would
        // pass for control bytes, so that every "ä" came out as "?".
        auto byte = static_cast<unsigned char>(c);
        text.push(byte < 32 || byte == 127 ? '?' : c);
    }
}

void writeShown(std::string_view raw) {
    // Writes byte by byte straight to the output, so the text needs no buffer and its length has
    // no limit here.
    for (char c : raw) {
        auto byte = static_cast<unsigned char>(c);
        char shown = byte < 32 || byte == 127 ? '?' : c;
        writeText(std::string_view(&shown, 1));
    }
}

// The file name contains the project name as it was typed, so it is filtered like any other raw
// text. The JSON form takes placeFileName directly, because its own string writer escapes control
// bytes.
NameText placeFileShown(const ProjectCheck& check, PlaceNumber number) {
    NameText name;
    appendShown(name, placeFileName(check.project, number).view());
    return name;
}

// "0-5, 7, 9-12"
void writeNumberRanges(const bool (&flags)[PlaceNumberCount]) {
    bool first = true;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!flags[n]) continue;
        // `last` runs to the end of the unbroken run that starts at n; the bound is tested before
        // the flag, so a run up to the highest number stops inside the array.
        int last = n;
        while (last + 1 < PlaceNumberCount && flags[last + 1]) ++last;
        if (!first) writeText(", ");
        first = false;
        writeInt(n);
        if (last > n) {
            // A run of two is written as two numbers, "7, 8"; the dash starts at three, "7-9".
            writeText(last == n + 1 ? ", " : "-");
            writeInt(last);
        }
        // Goes on after the run. With 0-5 and 7 set, n = 0 finds last = 5 and writes "0-5"; n
        // becomes 5, the loop steps to 6, which is not set, and then 7 is written alone.
        n = last;
    }
}

int countFlags(const bool (&flags)[PlaceNumberCount]) {
    int count = 0;
    for (bool f : flags) count += f ? 1 : 0;
    return count;
}

// The places that no walk from place 0 reaches, and those with no way out.
struct PlaceSets {
    bool unreachable[PlaceNumberCount] = {};
    bool noWayOut[PlaceNumberCount] = {};
};

// The presence test is needed in both sets: a number without a place file is neither reachable nor
// has a way out, and would otherwise be listed as a faulty place. A place can be in both sets at
// once.
PlaceSets placeSets(const ProjectCheck& check) {
    PlaceSets sets;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        sets.unreachable[n] = check.present[n] && !check.reachable[n];
        sets.noWayOut[n] = check.present[n] && !check.wayOut[n];
    }
    return sets;
}

// The places whose files are written in UTF-8, which every program reads
// as well as code page 437: no problem, only told. Gives whether there are any.
bool utf8Places(const ProjectCheck& check, bool (&flags)[PlaceNumberCount]) {
    // Every flag is written, false ones too, and the loop does not stop at the first hit: the
    // callers pass an array they have not initialised.
    bool any = false;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        flags[n] = check.present[n] && check.places[n].encoding != TextEncoding::Cp437;
        any = any || flags[n];
    }
    return any;
}

// "Heading (n):" or "Heading: ei yhtään." for a list of findings.
template <typename List>
bool writeHeading(std::string_view heading, const List& list) {
    // True tells the caller to list the entries and then call writeDropped; with false the line is
    // already complete and nothing may follow it.
    writeText(heading);
    if (list.empty()) {
        writeLine(TR(": ei yhtään."));
        return false;
    }
    writeText(" (");
    // The number in the heading includes findings past the capacity: 20000 held and 5 dropped give
    // "(20005):", although 20000 lines follow.
    writeInt(static_cast<long>(list.count + list.dropped));
    writeLine("):");
    return true;
}

// Closes a list that overflowed, so that the lines above plus this number make up the count in the
// heading. A list that held everything gets no such line.
template <typename List>
void writeDropped(const List& list) {
    if (list.dropped == 0) return;
    NameText line;
    appendFormatted(line, TR(" - ...ja vielä %1 muuta"), {decimalText(static_cast<long>(list.dropped)).view()});
    writeLine(line.view());
}

// Unlike a finding list, a set is written on one line, its numbers drawn together into ranges, and
// nothing is ever dropped from it.
void writePlaceSet(std::string_view heading, const bool (&flags)[PlaceNumberCount]) {
    writeText(heading);
    int count = countFlags(flags);
    if (count == 0) {
        writeLine(TR(": ei yhtään."));
        return;
    }
    writeText(" (");
    writeInt(count);
    writeText("): ");
    writeNumberRanges(flags);
    writeLine();
}

// `choice` is 1-10 as in the findings, while the slots of the array are 0-9.
void writeChoiceQuoted(const ProjectCheck& check, PlaceNumber place, int choice) {
    writeText(" \"");
    writeShown(check.places[place].choices[choice - 1].view());
    writeText("\"");
}

// ---- JSON -------------------------------------------------------------------------
// The object is plain ASCII: every other character is a \u escape, so it
// reads the same whatever the terminal or file does with bytes.

void writeJsonString(std::string_view cp437) {
    writeText("\"");
    for (char c : cp437) {
        auto byte = static_cast<unsigned char>(c);
        char32_t cp = byte < 32 || byte == 127 ? byte : Cp437ToUnicode[byte];
        // These two would end the string or start an escape, so they get a backslash before them.
        // They are tested first, because the next branch would let them through as plain
        // characters.
        if (cp == '"' || cp == '\\') {
            char escaped[2] = {'\\', static_cast<char>(cp)};
            writeText(std::string_view(escaped, 2));
        } else if (cp >= 32 && cp < 127) {
            char plain = static_cast<char>(cp);
            writeText(std::string_view(&plain, 1));
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            char escaped[6] = {'\\', 'u', Hex[(cp >> 12) & 15], Hex[(cp >> 8) & 15], Hex[(cp >> 4) & 15],
                               Hex[cp & 15]};
            writeText(std::string_view(escaped, 6));
        }
    }
    writeText("\"");
}

// The comma goes before a member, not after it, so members that are sometimes left out cause no
// stray comma. `first` belongs to one object: a nested object needs its own flag, set to true. The
// caller must write exactly one value right after this call.
void writeJsonMember(std::string_view name, bool& first) {
    writeText(first ? "" : ",");
    first = false;
    writeJsonString(name);
    writeText(":");
}

void writeJsonNumberList(const bool (&flags)[PlaceNumberCount]) {
    writeText("[");
    bool first = true;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!flags[n]) continue;
        writeText(first ? "" : ",");
        first = false;
        writeInt(n);
    }
    writeText("]");
}

void writeJsonInt(std::string_view name, long value, bool& first) {
    writeJsonMember(name, first);
    writeInt(value);
}

// The value must be code page 437 text, as the reasons and file texts are; UTF-8 given here would
// have each of its bytes turned into a character of its own.
void writeJsonText(std::string_view name, std::string_view value, bool& first) {
    writeJsonMember(name, first);
    writeJsonString(value);
}

// Names of the kinds for scripts: stable, in English like the members.
std::string_view kindName(BadTargetKind kind) {
    // There is no default case, so a compiler that warns about switches can point at a new kind
    // that has no name yet. The empty result after the switch is reached only by a value that is
    // no enumerator.
    switch (kind) {
    case BadTargetKind::NotNumber: return "notNumber";
    case BadTargetKind::NotPlain: return "notPlain";
    case BadTargetKind::OutOfRange: return "outOfRange";
    }
    return {};
}

std::string_view kindName(OddKind kind) {
    switch (kind) {
    case OddKind::MissingStart: return "missingStart";
    case OddKind::LoneLineFeed: return "loneLineFeed";
    case OddKind::LoneCarriageReturn: return "loneCarriageReturn";
    case OddKind::CtrlZ: return "ctrlZ";
    case OddKind::NoLastLineEnd: return "noLastLineEnd";
    case OddKind::TooManyLines: return "tooManyLines";
    case OddKind::TooFewLines: return "tooFewLines";
    case OddKind::LongLine: return "longLine";
    case OddKind::NoChoice: return "noChoice";
    case OddKind::ChoiceGap: return "choiceGap";
    case OddKind::BlankChoice: return "blankChoice";
    case OddKind::DescriptionGap: return "descriptionGap";
    case OddKind::EndMarkLine: return "endMarkLine";
    case OddKind::EmptySlotTarget: return "emptySlotTarget";
    case OddKind::EndPlaceFile: return "endPlaceFile";
    }
    return {};
}

// Some names differ from the enumerators (BasicLines is "basicLineNumbers", FirstItemShown
// "emptyMenuItem", GiveUp "givesUp"). Scripts see the strings, so renaming an enumerator must
// leave them alone.
std::string_view kindName(TargetProblemKind kind) {
    switch (kind) {
    case TargetProblemKind::NotFollowed: return "notFollowed";
    case TargetProblemKind::BasicLines: return "basicLineNumbers";
    case TargetProblemKind::LineCut: return "lineCut";
    case TargetProblemKind::FirstItemShown: return "emptyMenuItem";
    case TargetProblemKind::LeftOutOfMenu: return "leftOutOfMenu";
    case TargetProblemKind::GiveUp: return "givesUp";
    }
    return {};
}

// The compilers a problem concerns, as a JSON array of their names.
void writeJsonCompilers(Compiler compiler) {
    // The two group values are spread out into their members, so a script can look for "basic"
    // without knowing that Desktop stands for Pascal and BASIC together.
    switch (compiler) {
    case Compiler::Desktop: writeText("[\"pascal\",\"basic\"]"); return;
    case Compiler::Pascal: writeText("[\"pascal\"]"); return;
    case Compiler::Basic: writeText("[\"basic\"]"); return;
    case Compiler::Calculators: writeText("[\"ti85\",\"ti86\"]"); return;
    case Compiler::Ti85: writeText("[\"ti85\"]"); return;
    case Compiler::Ti86: writeText("[\"ti86\"]"); return;
    }
}

// ---- Texts, code page 437, shared by both forms ---------------------------------------------
// Each reason is one whole text with its numbers in it (appendFormatted):
// the words around the numbers go in another order in another language.

NameText compilerName(Compiler compiler) {
    NameText name;
    // Only the names with a Finnish word in them go through TR; the bare names are the same in
    // every language.
    switch (compiler) {
    case Compiler::Desktop: name.assign(TR("Pascal ja BASIC")); break;
    case Compiler::Pascal: name.assign("Pascal"); break;
    case Compiler::Basic: name.assign("BASIC"); break;
    case Compiler::Calculators: name.assign(TR("TI-85 ja TI-86")); break;
    case Compiler::Ti85: name.assign("TI-85"); break;
    case Compiler::Ti86: name.assign("TI-86"); break;
    }
    return name;
}

NameText badTargetReason(const ProjectCheck& check, const BadTarget& bad) {
    // The target as it stands in the file, not the parsed number: the reason shows both, the text
    // as %1 and what the programs read from it as %2.
    NameText target;
    appendShown(target, check.places[bad.place].targetTexts[bad.choice - 1].view());
    std::string_view pattern;
    switch (bad.kind) {
    case BadTargetKind::NotNumber: pattern = TR("\"%1\" ei ole luku (luetaan %2)"); break;
    case BadTargetKind::NotPlain:
        pattern = TR("\"%1\" ei ole kirjoitettu kuten maker kirjoittaa numeron (luetaan %2)");
        break;
    case BadTargetKind::OutOfRange:
        pattern = TR("\"%1\" ei ole väliltä 0-999 (luetaan %2; käännetty peli päättyy siihen)");
        break;
    }
    NameText text;
    appendFormatted(text, pattern, {target.view(), decimalText(bad.value).view()});
    return text;
}

// Three of these texts, TooManyLines, TooFewLines and LongLine, hold a %1 for the finding's value.
// A new text with a %1 needs its kind to be added with a value, or it will show 0.
std::string_view oddKindText(OddKind kind) {
    switch (kind) {
    case OddKind::MissingStart: return TR("paikka 0, josta peli alkaa, puuttuu");
    case OddKind::LoneLineFeed: return TR("rivinvaihtona pelkkä LF");
    case OddKind::LoneCarriageReturn: return TR("rivinvaihtona pelkkä CR ilman LF:ää");
    case OddKind::CtrlZ: return TR("Ctrl-Z lopettaa tekstin tähän");
    case OddKind::NoLastLineEnd: return TR("viimeiseltä riviltä puuttuu rivinvaihto");
    case OddKind::TooManyLines: return TR("%1 riviä, yli 35: loput jäävät lukematta");
    case OddKind::TooFewLines: return TR("vain %1 riviä, ei 35");
    case OddKind::LongLine: return TR("%1 merkkiä, yli 80: loppu katkeaa");
    case OddKind::NoChoice: return TR("ei yhtään valintaa");
    case OddKind::ChoiceGap: return TR("tyhjä valinta, jonka jälkeen on valintoja");
    case OddKind::BlankChoice: return TR("valintana pelkkä välilyönti");
    case OddKind::DescriptionGap: return TR("tyhjä kuvausrivi, jonka jälkeen on tekstiä");
    case OddKind::EndMarkLine: return TR("kuvausrivinä pelkkä #");
    case OddKind::EmptySlotTarget: return TR("tyhjän valinnan kohde ei ole 0");
    case OddKind::EndPlaceFile: return TR("paikalle 999 on tiedosto, vaikka 999 lopettaa pelin");
    }
    return {};
}

NameText oddReason(const OddFile& odd) {
    NameText text;
    if (odd.line > 0) appendFormatted(text, TR("rivi %1: "), {decimalText(odd.line).view()});
    appendFormatted(text, oddKindText(odd.kind), {decimalText(odd.value).view()});
    return text;
}

NameText targetProblemReason(const TargetProblem& problem) {
    std::string_view pattern;
    switch (problem.kind) {
    case TargetProblemKind::NotFollowed:
        pattern = TR("paikan %1 valinta %2 tulee tyhjän valinnan jälkeen, eikä peli seuraa sitä");
        break;
    case TargetProblemKind::BasicLines:
        // `value` is the last line of the plainest block and `value2` that of the fullest. When
        // the plainest is already too high, every game breaks and %3 is shown; otherwise only
        // colours or scrolling push it over, and %4 is shown. With 65500 and 65540 the second text
        // is chosen.
        pattern = basicLineTooHigh(problem.value)
                      ? TR("paikan %1 rivinumerot menevät yli 65529 (viimeinen %3)")
                      : TR("paikan %1 rivinumerot menevät väreillä tai vierityksellä yli 65529 (viimeinen jopa %4)");
        break;
    case TargetProblemKind::LineCut:
        pattern = TR("paikan %1 rivi %5 ei mahdu 255 merkin ohjelmariville vaan katkeaa");
        break;
    case TargetProblemKind::FirstItemShown:
        pattern = TR("paikan %1 valinta %2 on tyhjä, mutta valikossa on silti kohta %2, joka vie paikkaan %3");
        break;
    case TargetProblemKind::LeftOutOfMenu:
        // The finding for both calculators leaves `value` at 0, which means that the choice is one
        // blank. The TI-85 finding puts there the number of the missing choice that takes this one
        // out of the menu.
        pattern = problem.value == 0 ? TR("paikan %1 valinta %2 jää pois valikosta (pelkkä välilyönti)")
                                     : TR("paikan %1 valinta %2 jää pois valikosta, koska valintaa %3 ei ole");
        break;
    case TargetProblemKind::GiveUp:
        // Finnish needs another form of the noun after 1: "1 paikka jää", but "3 paikkaa jää".
        pattern = problem.value2 == 1 ? TR("kääntäjä luovuttaa puuttuvan numeron %3 kohdalla, ja %4 paikka jää pois")
                                      : TR("kääntäjä luovuttaa puuttuvan numeron %3 kohdalla, ja %4 paikkaa jää pois");
        break;
    }
    // All five arguments are passed for every kind, and each pattern picks its own by number. The
    // numbering is therefore common to all patterns and their translations, and a new argument
    // belongs at the end.
    NameText text;
    // %1 the place, %2 the choice, %3 and %4 the values, %5 the line.
    appendFormatted(text, pattern,
                    {decimalText(problem.place).view(), decimalText(problem.choice).view(),
                     decimalText(problem.value).view(), decimalText(problem.value2).view(),
                     decimalText(problem.line).view()});
    if (problem.kind == TargetProblemKind::GiveUp && problem.compiler == Compiler::Ti86)
        text.append(TR(" (eikä loppunimiötä P999 tule)"));
    return text;
}

// Call this only after walkToTarget has given false, as the texts take that for granted.
// `reachable` was walked over choices 1-10 and the maker's walk over 1-9, so a place that is
// reachable but not walkable must need a choice 10 on the way. If place 0 leads to 40 by choice 10
// alone, and 40 by choice 2 to the unwritten 41, the entry for 41 gets the second text.
NameText noWalkReason(const ProjectCheck& check, const UnwrittenTarget& entry) {
    std::string_view pattern = choiceOutOfKeys(entry) ? TR("makerissa ei voi valita valintaa 10")
                               : check.reachable[entry.place]
                                   ? TR("paikkaan %1 pääsee vain valinnalla 10, jota makerissa ei voi valita")
                                   : TR("paikkaan %1 ei pääse paikasta 0");
    NameText text;
    appendFormatted(text, pattern, {decimalText(entry.place).view()});
    return text;
}

}  // namespace

// ---- The report -------------------------------------------------------------------------

void writeReport(const ProjectCheck& check) {
    writeText(TR("Projekti: "));
    writeShown(check.project.view());
    writeLine();

    int count = placeCount(check);
    // Without places the range list would be empty and the highest number -1, so both are replaced
    // by one sentence.
    if (count == 0) {
        writeLine(TR("Paikkoja ei ole yhtään."));
    } else {
        NameText heading;
        appendFormatted(heading, TR("Paikat (%1): "), {decimalText(count).view()});
        writeText(heading.view());
        writeNumberRanges(check.present);
        writeLine();
        writeText(TR("Suurin numero: "));
        writeInt(highestPlace(check));
        writeLine();
    }

    // The list has an entry for each choice, not for each missing place: when places 3 and 7 both
    // lead to an unwritten 12, it is listed twice, each time with its own walk.
    if (writeHeading(TR("Kirjoittamatta"), check.unwritten)) {
        for (std::size_t i = 0; i < check.unwritten.count; ++i) {
            const UnwrittenTarget& entry = check.unwritten.items[i];
            NameText line;
            // TRANSLATORS: %1 is the unwritten place, %2 the place whose choice %3 leads there.
            appendFormatted(line, TR(" - paikka %1: paikan %2 valinta %3"),
                            {decimalText(entry.target).view(), decimalText(entry.place).view(),
                             decimalText(entry.choice).view()});
            writeText(line.view());
            writeChoiceQuoted(check, entry.place, entry.choice);
            // The walk buffer holds a digit for every place number and one more, so the walk is
            // written out by itself and not gathered into `line`.
            WalkText walk;
            if (walkToTarget(check, entry, walk)) {
                writeText(TR(", näppäile "));
                writeText(walk.view());
            } else {
                writeText(", ");
                writeText(noWalkReason(check, entry).view());
            }
            writeLine();
        }
        writeDropped(check.unwritten);
    }

    PlaceSets sets = placeSets(check);
    writePlaceSet(TR("Paikat, joihin ei pääse paikasta 0"), sets.unreachable);
    writePlaceSet(TR("Paikat, joista ei pääse loppuun 999"), sets.noWayOut);

    if (writeHeading(TR("Kohteet, jotka eivät ole numeroita 0-999"), check.badTargets)) {
        for (std::size_t i = 0; i < check.badTargets.count; ++i) {
            const BadTarget& bad = check.badTargets.items[i];
            NameText line;
            appendFormatted(line, TR(" - paikan %1 valinta %2: "),
                            {decimalText(bad.place).view(), decimalText(bad.choice).view()});
            writeText(line.view());
            writeLine(badTargetReason(check, bad).view());
        }
        writeDropped(check.badTargets);
    }

    if (writeHeading(TR("Tiedostot, joita maker ei olisi kirjoittanut"), check.oddFiles)) {
        for (std::size_t i = 0; i < check.oddFiles.count; ++i) {
            const OddFile& odd = check.oddFiles.items[i];
            writeText(" - ");
            // For a missing place 0 this is the name the file would have. That finding is added
            // after all files are read, so it comes last among those held.
            writeText(placeFileShown(check, odd.place).view());
            writeText(" ");
            writeLine(oddReason(odd).view());
        }
        writeDropped(check.oddFiles);
    }
    bool utf8[PlaceNumberCount];
    // Shown only when there are such places, without an "ei yhtään" line, and problemsFound does
    // not count them: they do not keep a game from being finished.
    if (utf8Places(check, utf8)) writePlaceSet(TR("Paikat, joiden tiedostot ovat UTF-8:aa (maker tallentaa ne samoin)"), utf8);

    if (writeHeading(TR("Mikä rikkoisi käännetyn pelin"), check.targetProblems)) {
        for (std::size_t i = 0; i < check.targetProblems.count; ++i) {
            const TargetProblem& problem = check.targetProblems.items[i];
            writeText(" - ");
            writeText(compilerName(problem.compiler).view());
            writeText(": ");
            writeLine(targetProblemReason(problem).view());
        }
        writeDropped(check.targetProblems);
    }

    // The verdict comes from the same function as "complete" in the JSON form, so the two cannot
    // disagree.
    writeLine(problemsFound(check) ? TR("Pelissä on korjattavaa.") : TR("Peli on valmis, eikä siinä ole korjattavaa."));
}

// Writes the whole object on one line. Commas between members come from the `first` and `inner`
// flags, those between array elements from the index, so a loop that skipped an element would need
// another way to place them.
void writeJsonReport(const ProjectCheck& check) {
    bool first = true;
    writeText("{");
    writeJsonText("project", check.project.view(), first);
    writeJsonMember("places", first);
    writeJsonNumberList(check.present);
    // A project without places gives -1 here, where the report leaves the number out.
    writeJsonInt("highest", highestPlace(check), first);

    writeJsonMember("unwritten", first);
    writeText("[");
    for (std::size_t i = 0; i < check.unwritten.count; ++i) {
        const UnwrittenTarget& entry = check.unwritten.items[i];
        bool inner = true;
        writeText(i == 0 ? "{" : ",{");
        writeJsonInt("place", entry.place, inner);
        writeJsonInt("choice", entry.choice, inner);
        writeJsonInt("target", entry.target, inner);
        WalkText walk;
        // "walk" is present in every entry: a string of digits, or null followed by a "reason". It
        // is a string because a long walk has far more digits than a JSON number keeps in most
        // readers.
        if (walkToTarget(check, entry, walk)) {
            writeJsonText("walk", walk.view(), inner);
        } else {
            writeJsonMember("walk", inner);
            writeText("null");
            writeJsonText("reason", noWalkReason(check, entry).view(), inner);
        }
        writeText("}");
    }
    writeText("]");

    PlaceSets sets = placeSets(check);
    writeJsonMember("unreachable", first);
    writeJsonNumberList(sets.unreachable);
    writeJsonMember("noWayOut", first);
    writeJsonNumberList(sets.noWayOut);

    writeJsonMember("badTargets", first);
    writeText("[");
    for (std::size_t i = 0; i < check.badTargets.count; ++i) {
        const BadTarget& bad = check.badTargets.items[i];
        bool inner = true;
        writeText(i == 0 ? "{" : ",{");
        writeJsonInt("place", bad.place, inner);
        writeJsonInt("choice", bad.choice, inner);
        // The raw text, control bytes as escapes, so a script sees exactly what the file holds; in
        // "reason" the same bytes have become "?".
        writeJsonText("target", check.places[bad.place].targetTexts[bad.choice - 1].view(), inner);
        writeJsonInt("reads", bad.value, inner);
        writeJsonText("kind", kindName(bad.kind), inner);
        writeJsonText("reason", badTargetReason(check, bad).view(), inner);
        writeText("}");
    }
    writeText("]");

    writeJsonMember("oddFiles", first);
    writeText("[");
    for (std::size_t i = 0; i < check.oddFiles.count; ++i) {
        const OddFile& odd = check.oddFiles.items[i];
        bool inner = true;
        writeText(i == 0 ? "{" : ",{");
        writeJsonInt("place", odd.place, inner);
        writeJsonText("file", placeFileName(check.project, odd.place).view(), inner);
        // Left out when the finding concerns the whole file. The finding's value has no member of
        // its own and appears only inside "reason".
        if (odd.line > 0) writeJsonInt("line", odd.line, inner);
        writeJsonText("kind", kindName(odd.kind), inner);
        writeJsonText("reason", oddReason(odd).view(), inner);
        writeText("}");
    }
    writeText("]");
    bool utf8[PlaceNumberCount];
    // The member is missing altogether when no place is in UTF-8, so a script has to take its
    // absence as an empty list.
    if (utf8Places(check, utf8)) {
        writeJsonMember("utf8Places", first);
        writeJsonNumberList(utf8);
    }

    writeJsonMember("targetProblems", first);
    writeText("[");
    for (std::size_t i = 0; i < check.targetProblems.count; ++i) {
        const TargetProblem& problem = check.targetProblems.items[i];
        bool inner = true;
        writeText(i == 0 ? "{" : ",{");
        writeJsonMember("compilers", inner);
        writeJsonCompilers(problem.compiler);
        // For "givesUp" this is the missing number where the compiler stops, not a place that
        // exists.
        writeJsonInt("place", problem.place, inner);
        // 0 means that the problem belongs to no single choice or line, and the member is left
        // out.
        if (problem.choice > 0) writeJsonInt("choice", problem.choice, inner);
        if (problem.line > 0) writeJsonInt("line", problem.line, inner);
        writeJsonText("kind", kindName(problem.kind), inner);
        writeJsonText("reason", targetProblemReason(problem).view(), inner);
        writeText("}");
    }
    writeText("]");

    // One sum over the four lists, where the report tells it list by list. "notListed" appears
    // only when something was dropped, so its presence means that the arrays above are not the
    // full findings.
    std::size_t dropped = check.unwritten.dropped + check.badTargets.dropped + check.oddFiles.dropped +
                          check.targetProblems.dropped;
    if (dropped > 0) writeJsonInt("notListed", static_cast<long>(dropped), first);
    writeJsonMember("complete", first);
    // One finding of any kind is enough for false, even an odd file that would not stop the game
    // from being played.
    writeText(problemsFound(check) ? "false" : "true");
    writeLine("}");
}
