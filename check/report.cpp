#include "check/report.h"

#include "common/console.h"
#include "common/cp437.h"

namespace {

void appendNumber(NameText& text, long value) { text.append(decimalText(value).view()); }

// A file's text as it may be shown: bytes below 32 and 127 become "?".
template <std::size_t N>
void appendShown(BoundedText<N>& text, std::string_view raw) {
    for (char c : raw) {
        auto byte = static_cast<unsigned char>(c);
        text.push(byte < 32 || byte == 127 ? '?' : c);
    }
}

void writeShown(std::string_view raw) {
    for (char c : raw) {
        auto byte = static_cast<unsigned char>(c);
        char shown = byte < 32 || byte == 127 ? '?' : c;
        writeText(std::string_view(&shown, 1));
    }
}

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
        int last = n;
        while (last + 1 < PlaceNumberCount && flags[last + 1]) ++last;
        if (!first) writeText(", ");
        first = false;
        writeInt(n);
        if (last > n) {
            writeText(last == n + 1 ? ", " : "-");
            writeInt(last);
        }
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
    writeText(heading);
    if (list.empty()) {
        writeLine(": ei yhtään."_cp);
        return false;
    }
    writeText(" (");
    writeInt(static_cast<long>(list.count + list.dropped));
    writeLine("):");
    return true;
}

template <typename List>
void writeDropped(const List& list) {
    if (list.dropped == 0) return;
    writeText(" - ...ja vielä "_cp);
    writeInt(static_cast<long>(list.dropped));
    writeLine(" muuta"_cp);
}

void writePlaceSet(std::string_view heading, const bool (&flags)[PlaceNumberCount]) {
    writeText(heading);
    int count = countFlags(flags);
    if (count == 0) {
        writeLine(": ei yhtään."_cp);
        return;
    }
    writeText(" (");
    writeInt(count);
    writeText("): ");
    writeNumberRanges(flags);
    writeLine();
}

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

void writeJsonText(std::string_view name, std::string_view value, bool& first) {
    writeJsonMember(name, first);
    writeJsonString(value);
}

// Names of the kinds for scripts: stable, in English like the members.
std::string_view kindName(BadTargetKind kind) {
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

NameText compilerName(Compiler compiler) {
    NameText name;
    switch (compiler) {
    case Compiler::Desktop: name.assign("Pascal ja BASIC"); break;
    case Compiler::Pascal: name.assign("Pascal"); break;
    case Compiler::Basic: name.assign("BASIC"); break;
    case Compiler::Calculators: name.assign("TI-85 ja TI-86"); break;
    case Compiler::Ti85: name.assign("TI-85"); break;
    case Compiler::Ti86: name.assign("TI-86"); break;
    }
    return name;
}

NameText badTargetReason(const ProjectCheck& check, const BadTarget& bad) {
    NameText text;
    text.push('"');
    appendShown(text, check.places[bad.place].targetTexts[bad.choice - 1].view());
    switch (bad.kind) {
    case BadTargetKind::NotNumber: text.append("\" ei ole luku"_cp); break;
    case BadTargetKind::NotPlain: text.append("\" ei ole kirjoitettu kuten maker kirjoittaa numeron"_cp); break;
    case BadTargetKind::OutOfRange: text.append("\" ei ole väliltä 0-999"_cp); break;
    }
    text.append(" (luetaan ");
    appendNumber(text, bad.value);
    if (bad.kind == BadTargetKind::OutOfRange) text.append("; käännetty peli päättyy siihen"_cp);
    text.push(')');
    return text;
}

NameText oddReason(const OddFile& odd) {
    NameText text;
    if (odd.line > 0) {
        text.append("rivi ");
        appendNumber(text, odd.line);
        text.append(": ");
    }
    switch (odd.kind) {
    case OddKind::MissingStart: text.append("paikka 0, josta peli alkaa, puuttuu"_cp); break;
    case OddKind::LoneLineFeed: text.append("rivinvaihtona pelkkä LF"_cp); break;
    case OddKind::LoneCarriageReturn: text.append("rivinvaihtona pelkkä CR ilman LF:ää"_cp); break;
    case OddKind::CtrlZ: text.append("Ctrl-Z lopettaa tekstin tähän"_cp); break;
    case OddKind::NoLastLineEnd: text.append("viimeiseltä riviltä puuttuu rivinvaihto"_cp); break;
    case OddKind::TooManyLines:
        appendNumber(text, odd.value);
        text.append(" riviä, yli 35: loput jäävät lukematta"_cp);
        break;
    case OddKind::TooFewLines:
        text.append("vain "_cp);
        appendNumber(text, odd.value);
        text.append(" riviä, ei 35"_cp);
        break;
    case OddKind::LongLine:
        appendNumber(text, odd.value);
        text.append(" merkkiä, yli 80: loppu katkeaa"_cp);
        break;
    case OddKind::NoChoice: text.append("ei yhtään valintaa"_cp); break;
    case OddKind::ChoiceGap: text.append("tyhjä valinta, jonka jälkeen on valintoja"_cp); break;
    case OddKind::BlankChoice: text.append("valintana pelkkä välilyönti"_cp); break;
    case OddKind::DescriptionGap: text.append("tyhjä kuvausrivi, jonka jälkeen on tekstiä"_cp); break;
    case OddKind::EndMarkLine: text.append("kuvausrivinä pelkkä #"_cp); break;
    case OddKind::EmptySlotTarget: text.append("tyhjän valinnan kohde ei ole 0"_cp); break;
    case OddKind::EndPlaceFile: text.append("paikalle 999 on tiedosto, vaikka 999 lopettaa pelin"_cp); break;
    }
    return text;
}

NameText targetProblemReason(const TargetProblem& problem) {
    NameText text;
    text.append("paikan ");
    appendNumber(text, problem.place);
    switch (problem.kind) {
    case TargetProblemKind::NotFollowed:
        text.append(" valinta "_cp);
        appendNumber(text, problem.choice);
        text.append(" tulee tyhjän valinnan jälkeen, eikä peli seuraa sitä"_cp);
        break;
    case TargetProblemKind::BasicLines:
        if (basicLineTooHigh(problem.value)) {
            text.append(" rivinumerot menevät yli 65529 (viimeinen "_cp);
            appendNumber(text, problem.value);
        } else {
            text.append(" rivinumerot menevät väreillä tai vierityksellä yli 65529 (viimeinen jopa "_cp);
            appendNumber(text, problem.value2);
        }
        text.push(')');
        break;
    case TargetProblemKind::LineCut:
        text.append(" rivi "_cp);
        appendNumber(text, problem.line);
        text.append(" ei mahdu 255 merkin ohjelmariville vaan katkeaa"_cp);
        break;
    case TargetProblemKind::FirstItemShown:
        text.append(" valinta "_cp);
        appendNumber(text, problem.choice);
        text.append(" on tyhjä, mutta valikossa on silti kohta "_cp);
        appendNumber(text, problem.choice);
        text.append(", joka vie paikkaan "_cp);
        appendNumber(text, problem.value);
        break;
    case TargetProblemKind::LeftOutOfMenu:
        text.append(" valinta "_cp);
        appendNumber(text, problem.choice);
        text.append(" jää pois valikosta"_cp);
        if (problem.value == 0) {
            text.append(" (pelkkä välilyönti)"_cp);
        } else {
            text.append(", koska valintaa "_cp);
            appendNumber(text, problem.value);
            text.append(" ei ole"_cp);
        }
        break;
    case TargetProblemKind::GiveUp:
        text.assign("kääntäjä luovuttaa puuttuvan numeron "_cp);
        appendNumber(text, problem.value);
        text.append(" kohdalla, ja "_cp);
        appendNumber(text, problem.value2);
        text.append(problem.value2 == 1 ? " paikka jää pois"_cp : " paikkaa jää pois"_cp);
        if (problem.compiler == Compiler::Ti86) text.append(" (eikä loppunimiötä P999 tule)"_cp);
        break;
    }
    return text;
}

NameText noWalkReason(const ProjectCheck& check, const UnwrittenTarget& entry) {
    NameText text;
    if (choiceOutOfKeys(entry)) {
        text.append("makerissa ei voi valita valintaa 10"_cp);
    } else if (check.reachable[entry.place]) {
        text.append("paikkaan "_cp);
        appendNumber(text, entry.place);
        text.append(" pääsee vain valinnalla 10, jota makerissa ei voi valita"_cp);
    } else {
        text.append("paikkaan "_cp);
        appendNumber(text, entry.place);
        text.append(" ei pääse paikasta 0"_cp);
    }
    return text;
}

}  // namespace

// ---- The report -------------------------------------------------------------------------

void writeReport(const ProjectCheck& check) {
    writeText("Projekti: ");
    writeShown(check.project.view());
    writeLine();

    int count = placeCount(check);
    if (count == 0) {
        writeLine("Paikkoja ei ole yhtään."_cp);
    } else {
        writeText("Paikat ("_cp);
        writeInt(count);
        writeText("): ");
        writeNumberRanges(check.present);
        writeLine();
        writeText("Suurin numero: ");
        writeInt(highestPlace(check));
        writeLine();
    }

    if (writeHeading("Kirjoittamatta"_cp, check.unwritten)) {
        for (std::size_t i = 0; i < check.unwritten.count; ++i) {
            const UnwrittenTarget& entry = check.unwritten.items[i];
            writeText(" - paikka ");
            writeInt(entry.target);
            writeText(": paikan ");
            writeInt(entry.place);
            writeText(" valinta ");
            writeInt(entry.choice);
            writeChoiceQuoted(check, entry.place, entry.choice);
            WalkText walk;
            if (walkToTarget(check, entry, walk)) {
                writeText(", näppäile "_cp);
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
    writePlaceSet("Paikat, joihin ei pääse paikasta 0"_cp, sets.unreachable);
    writePlaceSet("Paikat, joista ei pääse loppuun 999"_cp, sets.noWayOut);

    if (writeHeading("Kohteet, jotka eivät ole numeroita 0-999"_cp, check.badTargets)) {
        for (std::size_t i = 0; i < check.badTargets.count; ++i) {
            const BadTarget& bad = check.badTargets.items[i];
            writeText(" - paikan ");
            writeInt(bad.place);
            writeText(" valinta ");
            writeInt(bad.choice);
            writeText(": ");
            writeLine(badTargetReason(check, bad).view());
        }
        writeDropped(check.badTargets);
    }

    if (writeHeading("Tiedostot, joita maker ei olisi kirjoittanut"_cp, check.oddFiles)) {
        for (std::size_t i = 0; i < check.oddFiles.count; ++i) {
            const OddFile& odd = check.oddFiles.items[i];
            writeText(" - ");
            writeText(placeFileShown(check, odd.place).view());
            writeText(" ");
            writeLine(oddReason(odd).view());
        }
        writeDropped(check.oddFiles);
    }
    bool utf8[PlaceNumberCount];
    if (utf8Places(check, utf8)) writePlaceSet("Paikat, joiden tiedostot ovat UTF-8:aa (maker tallentaa ne samoin)"_cp, utf8);

    if (writeHeading("Mikä rikkoisi käännetyn pelin"_cp, check.targetProblems)) {
        for (std::size_t i = 0; i < check.targetProblems.count; ++i) {
            const TargetProblem& problem = check.targetProblems.items[i];
            writeText(" - ");
            writeText(compilerName(problem.compiler).view());
            writeText(": ");
            writeLine(targetProblemReason(problem).view());
        }
        writeDropped(check.targetProblems);
    }

    writeLine(problemsFound(check) ? "Pelissä on korjattavaa."_cp : "Peli on valmis, eikä siinä ole korjattavaa."_cp);
}

void writeJsonReport(const ProjectCheck& check) {
    bool first = true;
    writeText("{");
    writeJsonText("project", check.project.view(), first);
    writeJsonMember("places", first);
    writeJsonNumberList(check.present);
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
        if (odd.line > 0) writeJsonInt("line", odd.line, inner);
        writeJsonText("kind", kindName(odd.kind), inner);
        writeJsonText("reason", oddReason(odd).view(), inner);
        writeText("}");
    }
    writeText("]");
    bool utf8[PlaceNumberCount];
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
        writeJsonInt("place", problem.place, inner);
        if (problem.choice > 0) writeJsonInt("choice", problem.choice, inner);
        if (problem.line > 0) writeJsonInt("line", problem.line, inner);
        writeJsonText("kind", kindName(problem.kind), inner);
        writeJsonText("reason", targetProblemReason(problem).view(), inner);
        writeText("}");
    }
    writeText("]");

    std::size_t dropped = check.unwritten.dropped + check.badTargets.dropped + check.oddFiles.dropped +
                          check.targetProblems.dropped;
    if (dropped > 0) writeJsonInt("notListed", static_cast<long>(dropped), first);
    writeJsonMember("complete", first);
    writeText(problemsFound(check) ? "false" : "true");
    writeLine("}");
}
