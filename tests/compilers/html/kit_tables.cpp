// Writes the kit's code page 437 table and PC scan codes as JSON to
// standard output, for engine_tables_check.js, which compares the web
// page's engine with them:
//   {"cp437": [32, 9786, ...256 code points],
//    "scanCodes": {"F1": 59, ..., "Delete": 83}}
// The scan codes are named by the browser's KeyboardEvent.key.
#include <cstdio>

#include "common/cp437.h"
#include "common/scan_codes.h"

namespace {

struct NamedScan {
    const char* key;
    int code;
};

constexpr NamedScan Scans[] = {
    {"F1", ScanF1},          {"F2", ScanF1 + 1},        {"F3", ScanF1 + 2},      {"F4", ScanF1 + 3},
    {"F5", ScanF1 + 4},      {"F6", ScanF1 + 5},        {"F7", ScanF1 + 6},      {"F8", ScanF1 + 7},
    {"F9", ScanF1 + 8},      {"F10", ScanF1 + 9},       {"Home", ScanHome},      {"ArrowUp", ScanUp},
    {"PageUp", ScanPageUp},  {"ArrowLeft", ScanLeft},   {"ArrowRight", ScanRight}, {"End", ScanEnd},
    {"ArrowDown", ScanDown}, {"PageDown", ScanPageDown}, {"Insert", ScanInsert}, {"Delete", ScanDelete},
};

}  // namespace

int main() {
    std::printf("{\"cp437\": [");
    for (int b = 0; b < 256; ++b)
        std::printf("%s%u", b == 0 ? "" : ", ", static_cast<unsigned>(Cp437ToUnicode[b]));
    std::printf("],\n \"scanCodes\": {");
    bool first = true;
    for (const NamedScan& scan : Scans) {
        std::printf("%s\"%s\": %d", first ? "" : ", ", scan.key, scan.code);
        first = false;
    }
    std::printf("}}\n");
    return 0;
}
