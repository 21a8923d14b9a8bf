/*
 * Writes a ZIP archive of one stored entry front to back, never seeking. startZipEntry leaves the
 * CRC and sizes zero in the local header, writeZipBytes gathers them in the ZipEntry as the data
 * passes, and finishZip writes them after the data and again in the central directory. The calls
 * must come in that order, with the same name at both ends, because the directory's offset is
 * computed from the name's length and the entry's size.
 */
#include "compilers/html/zip_file.h"

#include <cstddef>

namespace {

// The CRC of a byte (entries[0]) and of a byte followed by 1 to 7 zero
// bytes (entries[1] to [7]): with them eight bytes go at a time.
const auto CrcTable = [] {
    struct Table {
        std::uint32_t entries[8][256];
    } table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // The reflected CRC-32 polynomial, low bit first: 128 shifts down to 1 in seven steps, and
        // the eighth makes it 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entries[0][n] = c;
    }
    // A second pass, because each step may look up any entry of the finished entries[0].
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (int k = 1; k < 8; ++k) {
            const std::uint32_t c = table.entries[k - 1][n];
            table.entries[k][n] = table.entries[0][c & 0xFF] ^ (c >> 8);
        }
    }
    return table;
}();

std::uint32_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

constexpr std::uint16_t VersionNeeded = 20;      // 2.0: a data descriptor
constexpr std::uint16_t MadeByUnix = 0x0314;     // Unix, 2.0
constexpr std::uint16_t SizesAfterData = 0x0008; // flag: CRC and sizes in the data descriptor
constexpr std::uint16_t DosDate = 0x0021;        // 1980-01-01
constexpr std::uint32_t RegularFileRwRR = 0100644u << 16;

// Little-endian fields into a header being built.
struct Header {
    // The put functions do not check the room; the longest header here, the central one, takes 46
    // bytes, as the name is written separately.
    char bytes[64];
    std::size_t used = 0;
};

void put16(Header& header, std::uint16_t value) {
    header.bytes[header.used++] = static_cast<char>(value & 0xFF);
    header.bytes[header.used++] = static_cast<char>(value >> 8);
}

void put32(Header& header, std::uint32_t value) {
    put16(header, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(header, static_cast<std::uint16_t>(value >> 16));
}

void writeHeader(TextFile& zip, const Header& header) { fileWrite(zip, std::string_view(header.bytes, header.used)); }

constexpr std::uint32_t LocalHeaderSize = 30;

}  // namespace

std::uint32_t crc32(std::uint32_t crc, std::string_view bytes) {
    const auto& t = CrcTable.entries;
    // Inverting on entry undoes the inversion on return, so one call's result continues in the
    // next; a new CRC starts from 0.
    crc = ~crc;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The running CRC folds into the first four bytes only. The first byte has seven after it,
        // hence t[7]; the last has none, hence t[0].
        const std::uint32_t low = crc ^ (byteAt(bytes, at) | byteAt(bytes, at + 1) << 8 | byteAt(bytes, at + 2) << 16 |
                                         byteAt(bytes, at + 3) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][byteAt(bytes, at + 4)] ^ t[2][byteAt(bytes, at + 5)] ^ t[1][byteAt(bytes, at + 6)] ^
              t[0][byteAt(bytes, at + 7)];
    }
    for (; at < bytes.size(); ++at) crc = t[0][(crc ^ byteAt(bytes, at)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void startZipEntry(TextFile& zip, ZipEntry& entry, std::string_view name) {
    // Clears the CRC and size left by an earlier archive.
    entry = {};
    Header h;
    put32(h, 0x04034b50);
    put16(h, VersionNeeded);
    put16(h, SizesAfterData);
    put16(h, 0);  // stored
    put16(h, 0);  // 00:00
    put16(h, DosDate);
    put32(h, 0);  // CRC and sizes: in the data descriptor
    put32(h, 0);
    put32(h, 0);
    put16(h, static_cast<std::uint16_t>(name.size()));
    put16(h, 0);  // no extra field
    writeHeader(zip, h);
    fileWrite(zip, name);
}

void writeZipBytes(TextFile& zip, ZipEntry& entry, std::string_view bytes) {
    entry.crc = crc32(entry.crc, bytes);
    entry.size += static_cast<std::uint32_t>(bytes.size());
    fileWrite(zip, bytes);
}

void finishZip(TextFile& zip, const ZipEntry& entry, std::string_view name) {
    const auto nameSize = static_cast<std::uint16_t>(name.size());
    Header descriptor;
    put32(descriptor, 0x08074b50);
    put32(descriptor, entry.crc);
    // Twice, as compressed and uncompressed size: stored data has the same length in both.
    put32(descriptor, entry.size);
    put32(descriptor, entry.size);
    writeHeader(zip, descriptor);

    // The 16 is the descriptor's length. With the name index.html and 1000 bytes of data: 30 + 10
    // + 1000 + 16 = 1056.
    const std::uint32_t directoryStart = LocalHeaderSize + nameSize + entry.size + 16;
    Header central;
    put32(central, 0x02014b50);
    put16(central, MadeByUnix);
    put16(central, VersionNeeded);
    put16(central, SizesAfterData);
    put16(central, 0);
    put16(central, 0);
    put16(central, DosDate);
    put32(central, entry.crc);
    put32(central, entry.size);
    put32(central, entry.size);
    put16(central, nameSize);
    put16(central, 0);  // extra field
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, RegularFileRwRR);
    put32(central, 0);  // the local header's offset
    writeHeader(zip, central);
    fileWrite(zip, name);

    Header end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, 1);
    put16(end, 1);
    // The central directory's size: 46 fixed bytes and the name, 56 for index.html.
    put32(end, 46 + nameSize);
    put32(end, directoryStart);
    put16(end, 0);  // comment
    writeHeader(zip, end);
}
