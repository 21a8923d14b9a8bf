#include "common/fatal_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/messages.h"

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
    case 2: return TR("tiedostoa ei ole");
    case 3: return TR("polkua ei ole");
    case 4: return TR("liian monta tiedostoa auki");
    case 5: return isReading(where) ? TR("ei voi lukea") : TR("ei voi kirjoittaa");
    case 100: return TR("syöte loppui kesken");
    case 101: return TR("levy on täynnä");
    case 106: return TR("luku ei kelpaa");
    case 152: return TR("laite ei ole valmis");
    case 160: return TR("laitteelle ei voi kirjoittaa");
    case 161: return TR("laitteelta ei voi lukea");
    default: return TR("laitevika");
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
        text.append(isReading(where) ? TR("vakiosyöte: ") : TR("vakiotuloste: "));
    }
    text.append(faultText(code, where, errnoValue).view());
    text.cut(NameCapacity - 2);
    text.append("\r\n");
    return text;
}

