#include "common/fatal_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/cp437.h"

// The runtime error codes of the system's failures:
//
//   errno                                   code  meaning
//   ENOENT                                    2   file not found
//   ENOTDIR, ENAMETOOLONG, ELOOP              3   path not found
//   EMFILE, ENFILE                            4   too many open files
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY,    5   file access denied
//     EEXIST, EBUSY
//   ENOSPC, EDQUOT, EFBIG                   101   disk write error (disk full)
//   (readInt: not a number)                 106   invalid numeric format
//   (screen console: key input ended)       100   read past the end of input
//   ENXIO, ENODEV                           152   drive not ready
//   EIO and any other fault while writing   160   device write fault
//   EIO and any other fault while reading   161   device read fault
//   anything else                           162   hardware failure
//
// A missing directory comes from the file system as ENOENT too; the file
// operations tell it apart and report 3 themselves.
int ioErrorCode(int errnoValue, IoOperation where) {
    switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    case ENXIO:
    case ENODEV: return 152;
    default: break;
    }
    switch (where) {
    case IoOperation::WriteFile:
    case IoOperation::CloseFile:
    case IoOperation::OpenWrite:
    case IoOperation::ConsoleOutput: return 160;
    case IoOperation::ReadFile:
    case IoOperation::OpenRead:
    case IoOperation::ConsoleInput: return 161;
    default: return 162;
    }
}

BoundedText<40> fatalMessage(int code, IoOperation where) {
    BoundedText<40> message;
    int length = std::snprintf(message.chars, sizeof message.chars, "Runtime error %03d at 0000:%04X.\r\n",
                               code % 1000, static_cast<unsigned>(where) * 0x100u);
    message.length = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof message.chars - 1);
    return message;
}

namespace {

bool isFileOperation(IoOperation where) {
    switch (where) {
    case IoOperation::OpenRead:
    case IoOperation::OpenWrite:
    case IoOperation::ReadFile:
    case IoOperation::WriteFile:
    case IoOperation::CloseFile: return true;
    default: return false;
    }
}

bool isReading(IoOperation where) {
    return where == IoOperation::OpenRead || where == IoOperation::ReadFile ||
           where == IoOperation::ConsoleInput || where == IoOperation::NumberInput;
}

// A name with its control bytes as "?".
void appendName(NameText& text, std::string_view name) {
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        text.push(byte < 32 || byte == 127 ? '?' : c);
    }
}

}  // namespace

std::string_view faultInWords(int code, IoOperation where) {
    switch (code) {
    case 2: return "tiedostoa ei ole"_cp;
    case 3: return "polkua ei ole"_cp;
    case 4: return "liian monta tiedostoa auki"_cp;
    case 5: return isReading(where) ? "ei voi lukea"_cp : "ei voi kirjoittaa"_cp;
    case 100: return "syöte loppui kesken"_cp;
    case 101: return "levy on täynnä"_cp;
    case 106: return "luku ei kelpaa"_cp;
    case 152: return "laite ei ole valmis"_cp;
    case 160: return "laitteelle ei voi kirjoittaa"_cp;
    case 161: return "laitteelta ei voi lukea"_cp;
    default: return "laitevika"_cp;
    }
}

NameText faultText(int code, IoOperation where, int errnoValue) {
    NameText text;
    text.append(faultInWords(code, where));
    if (errnoValue != 0) {
        text.append(" (");
        appendName(text, std::strerror(errnoValue));
        text.append(")");
    }
    return text;
}

NameText fatalExplanation(std::string_view program, std::string_view fileName, int code, IoOperation where,
                          int errnoValue) {
    NameText text;
    appendName(text, program);
    text.append(": ");
    if (isFileOperation(where)) {
        if (!fileName.empty()) {
            appendName(text, fileName);
            text.append(": ");
        }
    } else {
        text.append(isReading(where) ? "vakiosyöte: "_cp : "vakiotuloste: "_cp);
    }
    text.append(faultText(code, where, errnoValue).view());
    text.cut(NameCapacity - 2);
    text.append("\r\n");
    return text;
}

