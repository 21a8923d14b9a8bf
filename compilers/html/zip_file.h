// A zip archive of one stored (uncompressed) file, written as the file's
// bytes are made: the local header first, then the bytes as they come,
// then a data descriptor and the central directory with the CRC-32 and the
// size. The file's date is 1980-01-01 00:00, so that the same content
// always gives the same archive.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/text_file.h"

struct ZipEntry {
    std::uint32_t crc = 0;   // CRC-32 of the bytes so far, not yet inverted
    std::uint32_t size = 0;  // bytes so far
};

// The CRC-32 (the zip and PNG one, reflected polynomial 0xEDB88320) of
// `bytes` on from `crc`; start from 0.
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes);

// Writes the local header of the file `name` (at most 255 ASCII
// characters) to `zip`, which is at its start, and starts `entry`.
void startZipEntry(TextFile& zip, ZipEntry& entry, std::string_view name);
// Writes `bytes` of the file and counts them into `entry`.
void writeZipBytes(TextFile& zip, ZipEntry& entry, std::string_view bytes);
// Writes the data descriptor, the central directory and its end.
void finishZip(TextFile& zip, const ZipEntry& entry, std::string_view name);
