// A project and its folder: the projects whose place files lie beside it,
// and whether a place file could be written there, in words.
#include "common/cp437.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

// The part of a name up to and with its last "/" (empty without one).
std::string_view folderWithSlash(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

// The prefix of a place file's name: `entry` is a prefix, a point and a
// place number 0-999 as the maker writes it (no sign, no leading zero).
bool placeFilePrefix(std::string_view entry, std::string_view& prefix) {
    std::size_t point = entry.rfind('.');
    if (point == std::string_view::npos) return false;
    if (writtenPlaceNumber(entry.substr(point + 1)) < 0) return false;
    prefix = entry.substr(0, point);
    return true;
}

// Letters in one case: a to z and the accented letters of code page 437
// that have both cases.
unsigned char foldedLetter(unsigned char c) {
    switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x86: return 0x8F;  // å
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x91: return 0x92;  // æ
    case 0x87: return 0x80;  // ç
    case 0xA4: return 0xA5;  // ñ
    default: return upperCaseLetter(c);
    }
}

bool sameButCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldedLetter(static_cast<unsigned char>(a[i])) != foldedLetter(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The order of the list: a name that differs only in case first, then by bytes.
bool listedBefore(std::string_view a, std::string_view b, std::string_view typed) {
    bool aCase = sameButCase(a, typed);
    bool bCase = sameButCase(b, typed);
    if (aCase != bCase) return aCase;
    return a < b;
}

// Puts `prefix` into the list (once), keeping the first ListedProjects.
void noteProject(ProjectsBeside& beside, std::string_view folder, std::string_view prefix, std::string_view typed) {
    NameText name;
    name.assign(folder);
    name.append(prefix);
    int at = 0;
    while (at < beside.count && listedBefore(projectPrefix(beside.names[at]), prefix, typed)) ++at;
    if (at < beside.count && beside.names[at] == name) return;
    if (at == ListedProjects) {
        beside.more = true;
        return;
    }
    if (beside.count == ListedProjects) beside.more = true;
    else ++beside.count;
    for (int i = beside.count - 1; i > at; --i) beside.names[i] = beside.names[i - 1];
    beside.names[at] = name;
}

// The folder part of a name as typed ("." when it has none).
NameText folderPart(std::string_view name) {
    std::string_view folder = folderWithSlash(name);
    NameText text;
    if (folder.empty()) text.assign(".");
    else if (folder.size() == 1) text.assign("/");
    else text.assign(folder.substr(0, folder.size() - 1));
    return text;
}

}  // namespace

ProjectsBeside projectsBeside(const Project& project) {
    ProjectsBeside beside;
    std::string_view folder = folderWithSlash(project.view());
    std::string_view typed = projectPrefix(project);
    FolderListing listing;
    if (!openFolderListing(listing, folderPart(project.view()).view())) {
        // A folder that cannot be listed: the project's own places are probed.
        for (PlaceNumber n = StartPlace; n <= EndPlace && !beside.own; ++n)
            beside.own = placeFileExists(project, n);
        return beside;
    }
    NameText entry;
    while (nextFolderName(listing, entry)) {
        std::string_view prefix;
        if (!placeFilePrefix(entry.view(), prefix)) continue;
        bool own = prefix == typed;
        if (own && beside.own) continue;
        NameText path;
        path.assign(folder);
        path.append(entry.view());
        if (!placeExists(path.view())) continue;
        if (own) beside.own = true;
        else noteProject(beside, folder, prefix, typed);
    }
    closeFolderListing(listing);
    return beside;
}

bool placeFileWritable(const Project& project, PlaceNumber number, WriteCheck& check) {
    check = checkWrite(placeFileName(project, number).view());
    return check == WriteCheck::Free || check == WriteCheck::Replaceable;
}

NameText writeCheckText(WriteCheck check, std::string_view fileName) {
    NameText folder = folderPart(fileName);
    // Each sentence names the file or its folder, in quotes, at its "%1".
    switch (check) {
    case WriteCheck::Free:
    case WriteCheck::Replaceable: break;
    case WriteCheck::NoFolder: return textWith(TR("Kansiota \"%1\" ei ole."), folder.view());
    case WriteCheck::NotAFolder: return textWith(TR("\"%1\" ei ole kansio."), folder.view());
    case WriteCheck::FolderClosed:
        return textWith(TR("Kansioon \"%1\" ei voi kirjoittaa uusia tiedostoja."), folder.view());
    case WriteCheck::Folder: return textWith(TR("\"%1\" on kansio, ei paikkatiedosto."), fileName);
    case WriteCheck::NotAFile:
        return textWith(TR("\"%1\" ei ole tavallinen tiedosto (se on putki, laite tai pistoke)."), fileName);
    case WriteCheck::NoAccess: return textWith(TR("Tiedostoon \"%1\" ei ole kirjoitusoikeutta."), fileName);
    case WriteCheck::BadName: return textWith(TR("Järjestelmä ei hyväksy nimeä \"%1\"."), fileName);
    }
    return {};
}
