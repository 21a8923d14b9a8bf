// The IFID of an exported project: a UUID in capitals that stays the same
// across exports of one game and differs between games. It is the
// name-based UUID (version 5: SHA-1, in the kit's own namespace) of the
// project's name without its folder and the description lines of place 0,
// all as UTF-8 and each ended by a line feed. The maker never changes the
// text of a place once written, so a game keeps its IFID while it grows; a
// copy of the game in another folder is the same game and has the same one.
#pragma once

#include <string_view>

#include "common/bounded_text.h"

using IfidText = BoundedText<36>;

// The version 5 UUID of `name` in `nameSpace` (16 bytes), in capitals.
IfidText nameBasedUuid(const unsigned char (&nameSpace)[16], std::string_view name);

// The kit's namespace for the IFIDs of its games.
constexpr unsigned char IfidNamespace[16] = {0x1C, 0x14, 0x16, 0xB8, 0x27, 0xD7, 0x4F, 0xD7,
                                             0xA3, 0x51, 0xE9, 0x93, 0x9F, 0xAC, 0x60, 0x9B};

// SHA-1 of `bytes` (20 bytes into `digest`).
void sha1(std::string_view bytes, unsigned char (&digest)[20]);
