#include "twee/transliteration.h"

#include <algorithm>
#include <iterator>

#include "common/cp437.h"

namespace {

// One row of the table that cp437Char searches once unicodeToCp437 has given no byte for the
// character. The replacement is a piece of text and not a single byte, since one character may
// need several: U+0429 becomes the four characters Shch, U+20AC the three of EUR. A row for a
// printable character that unicodeToCp437 already knows would not be reached.
struct StandIn {
    // The key by which the rows are sorted and searched, a whole code point and not a UTF-8
    // sequence. Accented letters are listed in their one-character form: U+0151 has a row, but the
    // letter o followed by a separate U+030B does not match it.
    char32_t codePoint;
    // Already in the bytes of the code page, so cp437Char assigns it to the result without another
    // conversion. The longest texts in the table have four characters (U+0429 and U+0449); before
    // adding a longer one, check how much the text of Cp437Char can hold.
    std::string_view text;  // code page 437
};

// The characters that code page 437 lacks and their stand-ins, by code
// point: Latin letters without the accent the code page has no letter for
// (a diaeresis, ring or acute kept where it has one: ő is ö), ligatures and
// old letters spelt out, Greek and Cyrillic letters in Latin letters, and
// the typographer's quotes, dashes, spaces and signs in their plain form.
// Invisible characters (the soft hyphen, zero-width spaces, the byte order
// mark) stand for nothing.
constexpr StandIn StandIns[] = {
    {0x00A6, "|"_cp}, {0x00A8, "\""_cp}, {0x00A9, "(c)"_cp}, {0x00AD, ""_cp}, {0x00AE, "(R)"_cp},
    {0x00AF, "-"_cp}, {0x00B3, "3"_cp}, {0x00B4, "'"_cp}, {0x00B8, ","_cp}, {0x00B9, "1"_cp}, {0x00BE, "3/4"_cp},
    {0x00C0, "A"_cp}, {0x00C1, "A"_cp}, {0x00C2, "A"_cp}, {0x00C3, "A"_cp}, {0x00C8, "E"_cp}, {0x00CA, "E"_cp},
    {0x00CB, "E"_cp}, {0x00CC, "I"_cp}, {0x00CD, "I"_cp}, {0x00CE, "I"_cp}, {0x00CF, "I"_cp}, {0x00D0, "D"_cp},
    {0x00D2, "O"_cp}, {0x00D3, "O"_cp}, {0x00D4, "O"_cp}, {0x00D5, "O"_cp}, {0x00D7, "x"_cp}, {0x00D8, "Ö"_cp},
    {0x00D9, "U"_cp}, {0x00DA, "U"_cp}, {0x00DB, "U"_cp}, {0x00DD, "Y"_cp}, {0x00DE, "Th"_cp}, {0x00E3, "a"_cp},
    {0x00F0, "d"_cp}, {0x00F5, "o"_cp}, {0x00F8, "ö"_cp}, {0x00FD, "y"_cp}, {0x00FE, "th"_cp}, {0x0100, "A"_cp},
    {0x0101, "a"_cp}, {0x0102, "A"_cp}, {0x0103, "a"_cp}, {0x0104, "A"_cp}, {0x0105, "a"_cp}, {0x0106, "C"_cp},
    {0x0107, "c"_cp}, {0x0108, "C"_cp}, {0x0109, "c"_cp}, {0x010A, "C"_cp}, {0x010B, "c"_cp}, {0x010C, "C"_cp},
    {0x010D, "c"_cp}, {0x010E, "D"_cp}, {0x010F, "d"_cp}, {0x0110, "D"_cp}, {0x0111, "d"_cp}, {0x0112, "E"_cp},
    {0x0113, "e"_cp}, {0x0114, "E"_cp}, {0x0115, "e"_cp}, {0x0116, "E"_cp}, {0x0117, "e"_cp}, {0x0118, "E"_cp},
    {0x0119, "e"_cp}, {0x011A, "E"_cp}, {0x011B, "e"_cp}, {0x011C, "G"_cp}, {0x011D, "g"_cp}, {0x011E, "G"_cp},
    {0x011F, "g"_cp}, {0x0120, "G"_cp}, {0x0121, "g"_cp}, {0x0122, "G"_cp}, {0x0123, "g"_cp}, {0x0124, "H"_cp},
    {0x0125, "h"_cp}, {0x0126, "H"_cp}, {0x0127, "h"_cp}, {0x0128, "I"_cp}, {0x0129, "i"_cp}, {0x012A, "I"_cp},
    {0x012B, "i"_cp}, {0x012C, "I"_cp}, {0x012D, "i"_cp}, {0x012E, "I"_cp}, {0x012F, "i"_cp}, {0x0130, "I"_cp},
    {0x0131, "i"_cp}, {0x0132, "IJ"_cp}, {0x0133, "ij"_cp}, {0x0134, "J"_cp}, {0x0135, "j"_cp}, {0x0136, "K"_cp},
    {0x0137, "k"_cp}, {0x0138, "k"_cp}, {0x0139, "L"_cp}, {0x013A, "l"_cp}, {0x013B, "L"_cp}, {0x013C, "l"_cp},
    {0x013D, "L"_cp}, {0x013E, "l"_cp}, {0x013F, "L·"_cp}, {0x0140, "l·"_cp}, {0x0141, "L"_cp}, {0x0142, "l"_cp},
    {0x0143, "N"_cp}, {0x0144, "n"_cp}, {0x0145, "N"_cp}, {0x0146, "n"_cp}, {0x0147, "N"_cp}, {0x0148, "n"_cp},
    {0x0149, "'n"_cp}, {0x014A, "N"_cp}, {0x014B, "n"_cp}, {0x014C, "O"_cp}, {0x014D, "o"_cp}, {0x014E, "O"_cp},
    {0x014F, "o"_cp}, {0x0150, "Ö"_cp}, {0x0151, "ö"_cp}, {0x0152, "OE"_cp}, {0x0153, "oe"_cp}, {0x0154, "R"_cp},
    {0x0155, "r"_cp}, {0x0156, "R"_cp}, {0x0157, "r"_cp}, {0x0158, "R"_cp}, {0x0159, "r"_cp}, {0x015A, "S"_cp},
    {0x015B, "s"_cp}, {0x015C, "S"_cp}, {0x015D, "s"_cp}, {0x015E, "S"_cp}, {0x015F, "s"_cp}, {0x0160, "S"_cp},
    {0x0161, "s"_cp}, {0x0162, "T"_cp}, {0x0163, "t"_cp}, {0x0164, "T"_cp}, {0x0165, "t"_cp}, {0x0166, "T"_cp},
    {0x0167, "t"_cp}, {0x0168, "U"_cp}, {0x0169, "u"_cp}, {0x016A, "U"_cp}, {0x016B, "u"_cp}, {0x016C, "U"_cp},
    {0x016D, "u"_cp}, {0x016E, "U"_cp}, {0x016F, "u"_cp}, {0x0170, "Ü"_cp}, {0x0171, "ü"_cp}, {0x0172, "U"_cp},
    {0x0173, "u"_cp}, {0x0174, "W"_cp}, {0x0175, "w"_cp}, {0x0176, "Y"_cp}, {0x0177, "y"_cp}, {0x0178, "Y"_cp},
    {0x0179, "Z"_cp}, {0x017A, "z"_cp}, {0x017B, "Z"_cp}, {0x017C, "z"_cp}, {0x017D, "Z"_cp}, {0x017E, "z"_cp},
    {0x017F, "s"_cp}, {0x0186, "O"_cp}, {0x018F, "E"_cp}, {0x01A0, "O"_cp}, {0x01A1, "o"_cp}, {0x01AF, "U"_cp},
    {0x01B0, "u"_cp}, {0x01C4, "DZ"_cp}, {0x01C5, "Dz"_cp}, {0x01C6, "dz"_cp}, {0x01C7, "LJ"_cp},
    {0x01C8, "Lj"_cp}, {0x01C9, "lj"_cp}, {0x01CA, "NJ"_cp}, {0x01CB, "Nj"_cp}, {0x01CC, "nj"_cp},
    {0x01CD, "A"_cp}, {0x01CE, "a"_cp}, {0x01CF, "I"_cp}, {0x01D0, "i"_cp}, {0x01D1, "O"_cp}, {0x01D2, "o"_cp},
    {0x01D3, "U"_cp}, {0x01D4, "u"_cp}, {0x01D5, "Ü"_cp}, {0x01D6, "ü"_cp}, {0x01D7, "Ü"_cp}, {0x01D8, "ü"_cp},
    {0x01D9, "Ü"_cp}, {0x01DA, "ü"_cp}, {0x01DB, "Ü"_cp}, {0x01DC, "ü"_cp}, {0x01DE, "Ä"_cp}, {0x01DF, "ä"_cp},
    {0x01E0, "A"_cp}, {0x01E1, "a"_cp}, {0x01E2, "Æ"_cp}, {0x01E3, "æ"_cp}, {0x01E6, "G"_cp}, {0x01E7, "g"_cp},
    {0x01E8, "K"_cp}, {0x01E9, "k"_cp}, {0x01EA, "O"_cp}, {0x01EB, "o"_cp}, {0x01EC, "O"_cp}, {0x01ED, "o"_cp},
    {0x01F0, "j"_cp}, {0x01F1, "DZ"_cp}, {0x01F2, "Dz"_cp}, {0x01F3, "dz"_cp}, {0x01F4, "G"_cp},
    {0x01F5, "g"_cp}, {0x01F8, "N"_cp}, {0x01F9, "n"_cp}, {0x01FA, "Å"_cp}, {0x01FB, "å"_cp}, {0x01FC, "Æ"_cp},
    {0x01FD, "æ"_cp}, {0x01FE, "Ö"_cp}, {0x01FF, "ö"_cp}, {0x0200, "A"_cp}, {0x0201, "a"_cp}, {0x0202, "A"_cp},
    {0x0203, "a"_cp}, {0x0204, "E"_cp}, {0x0205, "e"_cp}, {0x0206, "E"_cp}, {0x0207, "e"_cp}, {0x0208, "I"_cp},
    {0x0209, "i"_cp}, {0x020A, "I"_cp}, {0x020B, "i"_cp}, {0x020C, "O"_cp}, {0x020D, "o"_cp}, {0x020E, "O"_cp},
    {0x020F, "o"_cp}, {0x0210, "R"_cp}, {0x0211, "r"_cp}, {0x0212, "R"_cp}, {0x0213, "r"_cp}, {0x0214, "U"_cp},
    {0x0215, "u"_cp}, {0x0216, "U"_cp}, {0x0217, "u"_cp}, {0x0218, "S"_cp}, {0x0219, "s"_cp}, {0x021A, "T"_cp},
    {0x021B, "t"_cp}, {0x021E, "H"_cp}, {0x021F, "h"_cp}, {0x0226, "A"_cp}, {0x0227, "a"_cp}, {0x0228, "E"_cp},
    {0x0229, "e"_cp}, {0x022A, "Ö"_cp}, {0x022B, "ö"_cp}, {0x022C, "O"_cp}, {0x022D, "o"_cp}, {0x022E, "O"_cp},
    {0x022F, "o"_cp}, {0x0230, "O"_cp}, {0x0231, "o"_cp}, {0x0232, "Y"_cp}, {0x0233, "y"_cp}, {0x02B9, "'"_cp},
    {0x02BA, "\""_cp}, {0x02BB, "'"_cp}, {0x02BC, "'"_cp}, {0x02C6, "^"_cp}, {0x02C8, "'"_cp}, {0x02DC, "~"_cp},
    {0x0386, "A"_cp}, {0x0388, "E"_cp}, {0x0389, "I"_cp}, {0x038A, "I"_cp}, {0x038C, "O"_cp}, {0x038E, "Y"_cp},
    {0x038F, "O"_cp}, {0x0390, "i"_cp}, {0x0391, "A"_cp}, {0x0392, "B"_cp}, {0x0394, "D"_cp}, {0x0395, "E"_cp},
    {0x0396, "Z"_cp}, {0x0397, "I"_cp}, {0x0399, "I"_cp}, {0x039A, "K"_cp}, {0x039B, "L"_cp}, {0x039C, "M"_cp},
    {0x039D, "N"_cp}, {0x039E, "X"_cp}, {0x039F, "O"_cp}, {0x03A0, "P"_cp}, {0x03A1, "R"_cp}, {0x03A4, "T"_cp},
    {0x03A5, "Y"_cp}, {0x03A7, "Ch"_cp}, {0x03A8, "Ps"_cp}, {0x03AA, "I"_cp}, {0x03AB, "Y"_cp}, {0x03AC, "a"_cp},
    {0x03AD, "e"_cp}, {0x03AE, "i"_cp}, {0x03AF, "i"_cp}, {0x03B0, "y"_cp}, {0x03B2, "ß"_cp}, {0x03B3, "g"_cp},
    {0x03B6, "z"_cp}, {0x03B7, "i"_cp}, {0x03B8, "th"_cp}, {0x03B9, "i"_cp}, {0x03BA, "k"_cp}, {0x03BB, "l"_cp},
    {0x03BC, "µ"_cp}, {0x03BD, "n"_cp}, {0x03BE, "x"_cp}, {0x03BF, "o"_cp}, {0x03C1, "r"_cp}, {0x03C2, "s"_cp},
    {0x03C5, "y"_cp}, {0x03C7, "ch"_cp}, {0x03C8, "ps"_cp}, {0x03C9, "o"_cp}, {0x03CA, "i"_cp}, {0x03CB, "y"_cp},
    {0x03CC, "o"_cp}, {0x03CD, "y"_cp}, {0x03CE, "o"_cp}, {0x0401, "Jo"_cp}, {0x0402, "Dj"_cp},
    {0x0404, "Je"_cp}, {0x0405, "Dz"_cp}, {0x0406, "I"_cp}, {0x0407, "Ji"_cp}, {0x0408, "J"_cp},
    {0x0409, "Lj"_cp}, {0x040A, "Nj"_cp}, {0x040B, "C"_cp}, {0x040E, "U"_cp}, {0x040F, "Dz"_cp},
    {0x0410, "A"_cp}, {0x0411, "B"_cp}, {0x0412, "V"_cp}, {0x0413, "G"_cp}, {0x0414, "D"_cp}, {0x0415, "E"_cp},
    {0x0416, "Zh"_cp}, {0x0417, "Z"_cp}, {0x0418, "I"_cp}, {0x0419, "J"_cp}, {0x041A, "K"_cp}, {0x041B, "L"_cp},
    {0x041C, "M"_cp}, {0x041D, "N"_cp}, {0x041E, "O"_cp}, {0x041F, "P"_cp}, {0x0420, "R"_cp}, {0x0421, "S"_cp},
    {0x0422, "T"_cp}, {0x0423, "U"_cp}, {0x0424, "F"_cp}, {0x0425, "H"_cp}, {0x0426, "Ts"_cp}, {0x0427, "Ch"_cp},
    {0x0428, "Sh"_cp}, {0x0429, "Shch"_cp}, {0x042A, "\""_cp}, {0x042B, "Y"_cp}, {0x042C, "'"_cp},
    {0x042D, "E"_cp}, {0x042E, "Ju"_cp}, {0x042F, "Ja"_cp}, {0x0430, "a"_cp}, {0x0431, "b"_cp}, {0x0432, "v"_cp},
    {0x0433, "g"_cp}, {0x0434, "d"_cp}, {0x0435, "e"_cp}, {0x0436, "zh"_cp}, {0x0437, "z"_cp}, {0x0438, "i"_cp},
    {0x0439, "j"_cp}, {0x043A, "k"_cp}, {0x043B, "l"_cp}, {0x043C, "m"_cp}, {0x043D, "n"_cp}, {0x043E, "o"_cp},
    {0x043F, "p"_cp}, {0x0440, "r"_cp}, {0x0441, "s"_cp}, {0x0442, "t"_cp}, {0x0443, "u"_cp}, {0x0444, "f"_cp},
    {0x0445, "h"_cp}, {0x0446, "ts"_cp}, {0x0447, "ch"_cp}, {0x0448, "sh"_cp}, {0x0449, "shch"_cp},
    {0x044A, "\""_cp}, {0x044B, "y"_cp}, {0x044C, "'"_cp}, {0x044D, "e"_cp}, {0x044E, "ju"_cp},
    {0x044F, "ja"_cp}, {0x0451, "jo"_cp}, {0x0452, "dj"_cp}, {0x0454, "je"_cp}, {0x0455, "dz"_cp},
    {0x0456, "i"_cp}, {0x0457, "ji"_cp}, {0x0458, "j"_cp}, {0x0459, "lj"_cp}, {0x045A, "nj"_cp},
    {0x045B, "c"_cp}, {0x045E, "u"_cp}, {0x045F, "dz"_cp}, {0x0490, "G"_cp}, {0x0491, "g"_cp}, {0x1E00, "A"_cp},
    {0x1E01, "a"_cp}, {0x1E02, "B"_cp}, {0x1E03, "b"_cp}, {0x1E04, "B"_cp}, {0x1E05, "b"_cp}, {0x1E06, "B"_cp},
    {0x1E07, "b"_cp}, {0x1E08, "Ç"_cp}, {0x1E09, "ç"_cp}, {0x1E0A, "D"_cp}, {0x1E0B, "d"_cp}, {0x1E0C, "D"_cp},
    {0x1E0D, "d"_cp}, {0x1E0E, "D"_cp}, {0x1E0F, "d"_cp}, {0x1E10, "D"_cp}, {0x1E11, "d"_cp}, {0x1E12, "D"_cp},
    {0x1E13, "d"_cp}, {0x1E14, "E"_cp}, {0x1E15, "è"_cp}, {0x1E16, "É"_cp}, {0x1E17, "é"_cp}, {0x1E18, "E"_cp},
    {0x1E19, "e"_cp}, {0x1E1A, "E"_cp}, {0x1E1B, "e"_cp}, {0x1E1C, "E"_cp}, {0x1E1D, "e"_cp}, {0x1E1E, "F"_cp},
    {0x1E1F, "f"_cp}, {0x1E20, "G"_cp}, {0x1E21, "g"_cp}, {0x1E22, "H"_cp}, {0x1E23, "h"_cp}, {0x1E24, "H"_cp},
    {0x1E25, "h"_cp}, {0x1E26, "H"_cp}, {0x1E27, "h"_cp}, {0x1E28, "H"_cp}, {0x1E29, "h"_cp}, {0x1E2A, "H"_cp},
    {0x1E2B, "h"_cp}, {0x1E2C, "I"_cp}, {0x1E2D, "i"_cp}, {0x1E2E, "I"_cp}, {0x1E2F, "ï"_cp}, {0x1E30, "K"_cp},
    {0x1E31, "k"_cp}, {0x1E32, "K"_cp}, {0x1E33, "k"_cp}, {0x1E34, "K"_cp}, {0x1E35, "k"_cp}, {0x1E36, "L"_cp},
    {0x1E37, "l"_cp}, {0x1E38, "L"_cp}, {0x1E39, "l"_cp}, {0x1E3A, "L"_cp}, {0x1E3B, "l"_cp}, {0x1E3C, "L"_cp},
    {0x1E3D, "l"_cp}, {0x1E3E, "M"_cp}, {0x1E3F, "m"_cp}, {0x1E40, "M"_cp}, {0x1E41, "m"_cp}, {0x1E42, "M"_cp},
    {0x1E43, "m"_cp}, {0x1E44, "N"_cp}, {0x1E45, "n"_cp}, {0x1E46, "N"_cp}, {0x1E47, "n"_cp}, {0x1E48, "N"_cp},
    {0x1E49, "n"_cp}, {0x1E4A, "N"_cp}, {0x1E4B, "n"_cp}, {0x1E4C, "O"_cp}, {0x1E4D, "ó"_cp}, {0x1E4E, "Ö"_cp},
    {0x1E4F, "ö"_cp}, {0x1E50, "O"_cp}, {0x1E51, "ò"_cp}, {0x1E52, "O"_cp}, {0x1E53, "ó"_cp}, {0x1E54, "P"_cp},
    {0x1E55, "p"_cp}, {0x1E56, "P"_cp}, {0x1E57, "p"_cp}, {0x1E58, "R"_cp}, {0x1E59, "r"_cp}, {0x1E5A, "R"_cp},
    {0x1E5B, "r"_cp}, {0x1E5C, "R"_cp}, {0x1E5D, "r"_cp}, {0x1E5E, "R"_cp}, {0x1E5F, "r"_cp}, {0x1E60, "S"_cp},
    {0x1E61, "s"_cp}, {0x1E62, "S"_cp}, {0x1E63, "s"_cp}, {0x1E64, "S"_cp}, {0x1E65, "s"_cp}, {0x1E66, "S"_cp},
    {0x1E67, "s"_cp}, {0x1E68, "S"_cp}, {0x1E69, "s"_cp}, {0x1E6A, "T"_cp}, {0x1E6B, "t"_cp}, {0x1E6C, "T"_cp},
    {0x1E6D, "t"_cp}, {0x1E6E, "T"_cp}, {0x1E6F, "t"_cp}, {0x1E70, "T"_cp}, {0x1E71, "t"_cp}, {0x1E72, "U"_cp},
    {0x1E73, "u"_cp}, {0x1E74, "U"_cp}, {0x1E75, "u"_cp}, {0x1E76, "U"_cp}, {0x1E77, "u"_cp}, {0x1E78, "U"_cp},
    {0x1E79, "ú"_cp}, {0x1E7A, "Ü"_cp}, {0x1E7B, "ü"_cp}, {0x1E7C, "V"_cp}, {0x1E7D, "v"_cp}, {0x1E7E, "V"_cp},
    {0x1E7F, "v"_cp}, {0x1E80, "W"_cp}, {0x1E81, "w"_cp}, {0x1E82, "W"_cp}, {0x1E83, "w"_cp}, {0x1E84, "W"_cp},
    {0x1E85, "w"_cp}, {0x1E86, "W"_cp}, {0x1E87, "w"_cp}, {0x1E88, "W"_cp}, {0x1E89, "w"_cp}, {0x1E8A, "X"_cp},
    {0x1E8B, "x"_cp}, {0x1E8C, "X"_cp}, {0x1E8D, "x"_cp}, {0x1E8E, "Y"_cp}, {0x1E8F, "y"_cp}, {0x1E90, "Z"_cp},
    {0x1E91, "z"_cp}, {0x1E92, "Z"_cp}, {0x1E93, "z"_cp}, {0x1E94, "Z"_cp}, {0x1E95, "z"_cp}, {0x1E96, "h"_cp},
    {0x1E97, "t"_cp}, {0x1E98, "w"_cp}, {0x1E99, "y"_cp}, {0x1E9B, "s"_cp}, {0x1EA0, "A"_cp}, {0x1EA1, "a"_cp},
    {0x1EA2, "A"_cp}, {0x1EA3, "a"_cp}, {0x1EA4, "A"_cp}, {0x1EA5, "â"_cp}, {0x1EA6, "A"_cp}, {0x1EA7, "â"_cp},
    {0x1EA8, "A"_cp}, {0x1EA9, "â"_cp}, {0x1EAA, "A"_cp}, {0x1EAB, "â"_cp}, {0x1EAC, "A"_cp}, {0x1EAD, "â"_cp},
    {0x1EAE, "A"_cp}, {0x1EAF, "á"_cp}, {0x1EB0, "A"_cp}, {0x1EB1, "à"_cp}, {0x1EB2, "A"_cp}, {0x1EB3, "a"_cp},
    {0x1EB4, "A"_cp}, {0x1EB5, "a"_cp}, {0x1EB6, "A"_cp}, {0x1EB7, "a"_cp}, {0x1EB8, "E"_cp}, {0x1EB9, "e"_cp},
    {0x1EBA, "E"_cp}, {0x1EBB, "e"_cp}, {0x1EBC, "E"_cp}, {0x1EBD, "e"_cp}, {0x1EBE, "É"_cp}, {0x1EBF, "ê"_cp},
    {0x1EC0, "E"_cp}, {0x1EC1, "ê"_cp}, {0x1EC2, "E"_cp}, {0x1EC3, "ê"_cp}, {0x1EC4, "E"_cp}, {0x1EC5, "ê"_cp},
    {0x1EC6, "E"_cp}, {0x1EC7, "ê"_cp}, {0x1EC8, "I"_cp}, {0x1EC9, "i"_cp}, {0x1ECA, "I"_cp}, {0x1ECB, "i"_cp},
    {0x1ECC, "O"_cp}, {0x1ECD, "o"_cp}, {0x1ECE, "O"_cp}, {0x1ECF, "o"_cp}, {0x1ED0, "O"_cp}, {0x1ED1, "ô"_cp},
    {0x1ED2, "O"_cp}, {0x1ED3, "ô"_cp}, {0x1ED4, "O"_cp}, {0x1ED5, "ô"_cp}, {0x1ED6, "O"_cp}, {0x1ED7, "ô"_cp},
    {0x1ED8, "O"_cp}, {0x1ED9, "ô"_cp}, {0x1EDA, "O"_cp}, {0x1EDB, "ó"_cp}, {0x1EDC, "O"_cp}, {0x1EDD, "ò"_cp},
    {0x1EDE, "O"_cp}, {0x1EDF, "o"_cp}, {0x1EE0, "O"_cp}, {0x1EE1, "o"_cp}, {0x1EE2, "O"_cp}, {0x1EE3, "o"_cp},
    {0x1EE4, "U"_cp}, {0x1EE5, "u"_cp}, {0x1EE6, "U"_cp}, {0x1EE7, "u"_cp}, {0x1EE8, "U"_cp}, {0x1EE9, "ú"_cp},
    {0x1EEA, "U"_cp}, {0x1EEB, "ù"_cp}, {0x1EEC, "U"_cp}, {0x1EED, "u"_cp}, {0x1EEE, "U"_cp}, {0x1EEF, "u"_cp},
    {0x1EF0, "U"_cp}, {0x1EF1, "u"_cp}, {0x1EF2, "Y"_cp}, {0x1EF3, "y"_cp}, {0x1EF4, "Y"_cp}, {0x1EF5, "y"_cp},
    {0x1EF6, "Y"_cp}, {0x1EF7, "y"_cp}, {0x1EF8, "Y"_cp}, {0x1EF9, "y"_cp}, {0x1F00, "α"_cp}, {0x1F01, "α"_cp},
    {0x1F02, "α"_cp}, {0x1F03, "α"_cp}, {0x1F04, "α"_cp}, {0x1F05, "α"_cp}, {0x1F06, "α"_cp}, {0x1F07, "α"_cp},
    {0x1F08, "A"_cp}, {0x1F09, "A"_cp}, {0x1F0A, "A"_cp}, {0x1F0B, "A"_cp}, {0x1F0C, "A"_cp}, {0x1F0D, "A"_cp},
    {0x1F0E, "A"_cp}, {0x1F0F, "A"_cp}, {0x1F10, "ε"_cp}, {0x1F11, "ε"_cp}, {0x1F12, "ε"_cp}, {0x1F13, "ε"_cp},
    {0x1F14, "ε"_cp}, {0x1F15, "ε"_cp}, {0x1F18, "E"_cp}, {0x1F19, "E"_cp}, {0x1F1A, "E"_cp}, {0x1F1B, "E"_cp},
    {0x1F1C, "E"_cp}, {0x1F1D, "E"_cp}, {0x1F20, "i"_cp}, {0x1F21, "i"_cp}, {0x1F22, "i"_cp}, {0x1F23, "i"_cp},
    {0x1F24, "i"_cp}, {0x1F25, "i"_cp}, {0x1F26, "i"_cp}, {0x1F27, "i"_cp}, {0x1F28, "I"_cp}, {0x1F29, "I"_cp},
    {0x1F2A, "I"_cp}, {0x1F2B, "I"_cp}, {0x1F2C, "I"_cp}, {0x1F2D, "I"_cp}, {0x1F2E, "I"_cp}, {0x1F2F, "I"_cp},
    {0x1F30, "i"_cp}, {0x1F31, "i"_cp}, {0x1F32, "i"_cp}, {0x1F33, "i"_cp}, {0x1F34, "i"_cp}, {0x1F35, "i"_cp},
    {0x1F36, "i"_cp}, {0x1F37, "i"_cp}, {0x1F38, "I"_cp}, {0x1F39, "I"_cp}, {0x1F3A, "I"_cp}, {0x1F3B, "I"_cp},
    {0x1F3C, "I"_cp}, {0x1F3D, "I"_cp}, {0x1F3E, "I"_cp}, {0x1F3F, "I"_cp}, {0x1F40, "o"_cp}, {0x1F41, "o"_cp},
    {0x1F42, "o"_cp}, {0x1F43, "o"_cp}, {0x1F44, "o"_cp}, {0x1F45, "o"_cp}, {0x1F48, "O"_cp}, {0x1F49, "O"_cp},
    {0x1F4A, "O"_cp}, {0x1F4B, "O"_cp}, {0x1F4C, "O"_cp}, {0x1F4D, "O"_cp}, {0x1F50, "y"_cp}, {0x1F51, "y"_cp},
    {0x1F52, "y"_cp}, {0x1F53, "y"_cp}, {0x1F54, "y"_cp}, {0x1F55, "y"_cp}, {0x1F56, "y"_cp}, {0x1F57, "y"_cp},
    {0x1F59, "Y"_cp}, {0x1F5B, "Y"_cp}, {0x1F5D, "Y"_cp}, {0x1F5F, "Y"_cp}, {0x1F60, "o"_cp}, {0x1F61, "o"_cp},
    {0x1F62, "o"_cp}, {0x1F63, "o"_cp}, {0x1F64, "o"_cp}, {0x1F65, "o"_cp}, {0x1F66, "o"_cp}, {0x1F67, "o"_cp},
    {0x1F68, "Ω"_cp}, {0x1F69, "Ω"_cp}, {0x1F6A, "Ω"_cp}, {0x1F6B, "Ω"_cp}, {0x1F6C, "Ω"_cp}, {0x1F6D, "Ω"_cp},
    {0x1F6E, "Ω"_cp}, {0x1F6F, "Ω"_cp}, {0x1F70, "α"_cp}, {0x1F71, "α"_cp}, {0x1F72, "ε"_cp}, {0x1F73, "ε"_cp},
    {0x1F74, "i"_cp}, {0x1F75, "i"_cp}, {0x1F76, "i"_cp}, {0x1F77, "i"_cp}, {0x1F78, "o"_cp}, {0x1F79, "o"_cp},
    {0x1F7A, "y"_cp}, {0x1F7B, "y"_cp}, {0x1F7C, "o"_cp}, {0x1F7D, "o"_cp}, {0x1F80, "α"_cp}, {0x1F81, "α"_cp},
    {0x1F82, "α"_cp}, {0x1F83, "α"_cp}, {0x1F84, "α"_cp}, {0x1F85, "α"_cp}, {0x1F86, "α"_cp}, {0x1F87, "α"_cp},
    {0x1F88, "A"_cp}, {0x1F89, "A"_cp}, {0x1F8A, "A"_cp}, {0x1F8B, "A"_cp}, {0x1F8C, "A"_cp}, {0x1F8D, "A"_cp},
    {0x1F8E, "A"_cp}, {0x1F8F, "A"_cp}, {0x1F90, "i"_cp}, {0x1F91, "i"_cp}, {0x1F92, "i"_cp}, {0x1F93, "i"_cp},
    {0x1F94, "i"_cp}, {0x1F95, "i"_cp}, {0x1F96, "i"_cp}, {0x1F97, "i"_cp}, {0x1F98, "I"_cp}, {0x1F99, "I"_cp},
    {0x1F9A, "I"_cp}, {0x1F9B, "I"_cp}, {0x1F9C, "I"_cp}, {0x1F9D, "I"_cp}, {0x1F9E, "I"_cp}, {0x1F9F, "I"_cp},
    {0x1FA0, "o"_cp}, {0x1FA1, "o"_cp}, {0x1FA2, "o"_cp}, {0x1FA3, "o"_cp}, {0x1FA4, "o"_cp}, {0x1FA5, "o"_cp},
    {0x1FA6, "o"_cp}, {0x1FA7, "o"_cp}, {0x1FA8, "Ω"_cp}, {0x1FA9, "Ω"_cp}, {0x1FAA, "Ω"_cp}, {0x1FAB, "Ω"_cp},
    {0x1FAC, "Ω"_cp}, {0x1FAD, "Ω"_cp}, {0x1FAE, "Ω"_cp}, {0x1FAF, "Ω"_cp}, {0x1FB0, "α"_cp}, {0x1FB1, "α"_cp},
    {0x1FB2, "α"_cp}, {0x1FB3, "α"_cp}, {0x1FB4, "α"_cp}, {0x1FB6, "α"_cp}, {0x1FB7, "α"_cp}, {0x1FB8, "A"_cp},
    {0x1FB9, "A"_cp}, {0x1FBA, "A"_cp}, {0x1FBB, "A"_cp}, {0x1FBC, "A"_cp}, {0x1FBD, " "_cp}, {0x1FBE, "i"_cp},
    {0x1FBF, " "_cp}, {0x1FC0, " "_cp}, {0x1FC1, " "_cp}, {0x1FC2, "i"_cp}, {0x1FC3, "i"_cp}, {0x1FC4, "i"_cp},
    {0x1FC6, "i"_cp}, {0x1FC7, "i"_cp}, {0x1FC8, "E"_cp}, {0x1FC9, "E"_cp}, {0x1FCA, "I"_cp}, {0x1FCB, "I"_cp},
    {0x1FCC, "I"_cp}, {0x1FCD, " "_cp}, {0x1FCE, " "_cp}, {0x1FCF, " "_cp}, {0x1FD0, "i"_cp}, {0x1FD1, "i"_cp},
    {0x1FD2, "i"_cp}, {0x1FD3, "i"_cp}, {0x1FD6, "i"_cp}, {0x1FD7, "i"_cp}, {0x1FD8, "I"_cp}, {0x1FD9, "I"_cp},
    {0x1FDA, "I"_cp}, {0x1FDB, "I"_cp}, {0x1FDD, " "_cp}, {0x1FDE, " "_cp}, {0x1FDF, " "_cp}, {0x1FE0, "y"_cp},
    {0x1FE1, "y"_cp}, {0x1FE2, "y"_cp}, {0x1FE3, "y"_cp}, {0x1FE4, "r"_cp}, {0x1FE5, "r"_cp}, {0x1FE6, "y"_cp},
    {0x1FE7, "y"_cp}, {0x1FE8, "Y"_cp}, {0x1FE9, "Y"_cp}, {0x1FEA, "Y"_cp}, {0x1FEB, "Y"_cp}, {0x1FEC, "R"_cp},
    {0x1FED, " "_cp}, {0x1FEE, " "_cp}, {0x1FEF, "`"_cp}, {0x1FF2, "o"_cp}, {0x1FF3, "o"_cp}, {0x1FF4, "o"_cp},
    {0x1FF6, "o"_cp}, {0x1FF7, "o"_cp}, {0x1FF8, "O"_cp}, {0x1FF9, "O"_cp}, {0x1FFA, "Ω"_cp}, {0x1FFB, "Ω"_cp},
    {0x1FFC, "Ω"_cp}, {0x1FFD, " "_cp}, {0x1FFE, " "_cp}, {0x2000, " "_cp}, {0x2001, " "_cp}, {0x2002, " "_cp},
    {0x2003, " "_cp}, {0x2004, " "_cp}, {0x2005, " "_cp}, {0x2006, " "_cp}, {0x2007, " "_cp}, {0x2008, " "_cp},
    {0x2009, " "_cp}, {0x200A, " "_cp}, {0x200B, ""_cp}, {0x200C, ""_cp}, {0x200D, ""_cp}, {0x2010, "-"_cp},
    {0x2011, "-"_cp}, {0x2012, "-"_cp}, {0x2013, "-"_cp}, {0x2014, "-"_cp}, {0x2015, "-"_cp}, {0x2016, "|"_cp},
    {0x2018, "'"_cp}, {0x2019, "'"_cp}, {0x201A, "'"_cp}, {0x201B, "'"_cp}, {0x201C, "\""_cp}, {0x201D, "\""_cp},
    {0x201E, "\""_cp}, {0x201F, "\""_cp}, {0x2020, "+"_cp}, {0x2021, "+"_cp}, {0x2022, "∙"_cp}, {0x2024, "."_cp},
    {0x2025, ".."_cp}, {0x2026, "..."_cp}, {0x2027, "·"_cp}, {0x202F, " "_cp}, {0x2030, "%o"_cp},
    {0x2032, "'"_cp}, {0x2033, "\""_cp}, {0x2039, "<"_cp}, {0x203A, ">"_cp}, {0x2044, "/"_cp}, {0x205F, " "_cp},
    {0x2060, ""_cp}, {0x20AC, "EUR"_cp}, {0x2103, "°C"_cp}, {0x2116, "No"_cp}, {0x2122, "TM"_cp},
    {0x2190, "<-"_cp}, {0x2191, "^"_cp}, {0x2192, "->"_cp}, {0x2193, "v"_cp}, {0x2194, "<->"_cp},
    {0x21D0, "<="_cp}, {0x21D2, "=>"_cp}, {0x21D4, "<=>"_cp}, {0x2212, "-"_cp}, {0x2215, "/"_cp},
    {0x2217, "*"_cp}, {0x2260, "!="_cp}, {0x256D, "┌"_cp}, {0x256E, "┐"_cp}, {0x256F, "┘"_cp}, {0x2570, "└"_cp},
    {0x25AA, "■"_cp}, {0x25CF, "■"_cp}, {0x2605, "*"_cp}, {0x2606, "*"_cp}, {0x2713, "v"_cp}, {0x2714, "v"_cp},
    {0x2715, "x"_cp}, {0x2716, "x"_cp}, {0x2717, "x"_cp}, {0x3000, " "_cp}, {0xFEFF, ""_cp},
};

// Sorted by code point, for the binary search.
constexpr bool sortedByCodePoint() {
    // Compares each row with the one before it, which is why the count starts at 1. Equal
    // neighbours fail as well as falling ones, so a code point can stand in one row only: after
    // 0x00B3, both a second 0x00B3 and a 0x00B0 give false. A second row for the same code point
    // would otherwise lie unused, since the search settles on the first.
    for (std::size_t i = 1; i < std::size(StandIns); ++i)
        if (StandIns[i - 1].codePoint >= StandIns[i].codePoint) return false;
    return true;
}
static_assert(sortedByCodePoint());

// One accented letter written as two code points, the way decomposed Unicode text has it, with the
// byte that the code page uses for the whole: a and U+0308 make ä, 0x84. Pairs are listed only
// where the code page has the letter. It has à but no À, so a with U+0300 is here and A with
// U+0300 is not.
struct Composition {
    // The letter without its accent. The bases in the table are all ASCII letters, and case
    // counts: U with U+0308 gives 0x9A, u with the same mark 0x81.
    char32_t base;
    char32_t mark;
    // Unsigned because the values lie between 0x80 and 0xA5, which a signed char would hold as
    // negative numbers. None of them is 0, and composedCp437 relies on that.
    unsigned char byte;
};

// A letter and a combining mark that make one letter of code page 437.
constexpr Composition Compositions[] = {
    {U'A', 0x0308, 0x8E}, {U'A', 0x030A, 0x8F}, {U'C', 0x0327, 0x80}, {U'E', 0x0301, 0x90}, {U'N', 0x0303, 0xA5},
    {U'O', 0x0308, 0x99}, {U'U', 0x0308, 0x9A}, {U'a', 0x0300, 0x85}, {U'a', 0x0301, 0xA0}, {U'a', 0x0302, 0x83},
    {U'a', 0x0308, 0x84}, {U'a', 0x030A, 0x86}, {U'c', 0x0327, 0x87}, {U'e', 0x0300, 0x8A}, {U'e', 0x0301, 0x82},
    {U'e', 0x0302, 0x88}, {U'e', 0x0308, 0x89}, {U'i', 0x0300, 0x8D}, {U'i', 0x0301, 0xA1}, {U'i', 0x0302, 0x8C},
    {U'i', 0x0308, 0x8B}, {U'n', 0x0303, 0xA4}, {U'o', 0x0300, 0x95}, {U'o', 0x0301, 0xA2}, {U'o', 0x0302, 0x93},
    {U'o', 0x0308, 0x94}, {U'u', 0x0300, 0x97}, {U'u', 0x0301, 0xA3}, {U'u', 0x0302, 0x96}, {U'u', 0x0308, 0x81},
    {U'y', 0x0308, 0x98},
};

}  // namespace

// Tries the most faithful answer first and falls back step by step. The text may be longer than
// one character, so a caller that fills a line or a buffer has to go by its length and not count
// one per code point: U+2026 becomes three full stops, U+0416 becomes Zh, U+0414 just D.
Cp437Char cp437Char(char32_t codePoint) {
    Cp437Char result;
    int byte = codePoint >= 0x20 && codePoint != 0x7F ? unicodeToCp437(codePoint) : -1;
    if (byte >= 0) {
        // The cast keeps the bits, so a byte from 0x80 up reads as negative where char is signed.
        // Go through unsigned char before comparing it with a number or using it as an index.
        result.text.push(static_cast<char>(byte));
        // Set on this path alone, so it separates a character that the code page really has from
        // one that was replaced. The text cannot tell them apart: a question mark in the input and
        // an unknown character both give ?, but only the first passes through here.
        result.exact = true;
        return result;
    }
    // lower_bound gives the first row whose code point is not below the one sought, which need not
    // be the same one. For U+4E2D it stops at the row of U+FEFF, the next higher, and for U+1F600
    // it runs to the end, past the last row. The comparison takes a row on the left and a bare
    // code point on the right, so no dummy row has to be built for the search.
    const StandIn* found = std::lower_bound(std::begin(StandIns), std::end(StandIns), codePoint,
                                            [](const StandIn& s, char32_t cp) { return s.codePoint < cp; });
    // The end is tested first because there is no row to read there. The equality test then turns
    // down a mere neighbour: U+4E2D must not get the text of U+FEFF. U+0151 does match its row and
    // gets ö. The question mark makes an unknown character leave a visible trace instead of
    // vanishing from the text.
    if (found != std::end(StandIns) && found->codePoint == codePoint) result.text.assign(found->text);
    else result.text.assign("?");
    return result;
}

// Tells whether a letter and the mark after it have a byte of their own: e and U+0301 give 0x82,
// the é. The answer 0 means that they have none, and the caller must test for it before writing
// the byte; what then becomes of the letter and the mark is the caller's decision. One mark is
// considered at a time. Letters that arrive as a single code point belong to cp437Char instead.
unsigned char composedCp437(char32_t base, char32_t mark) {
    for (const Composition& c : Compositions)
        if (c.base == base && c.mark == mark) return c.byte;
    return 0;
}
