// The PC scan codes that an extended key gives after its 0 (readKey,
// KeyPress): the keyboard decoder makes them, the programs compare them.
#pragma once

constexpr unsigned char ScanF1 = 59;  // F1-F10: 59-68
constexpr unsigned char ScanF2 = ScanF1 + 1;
constexpr unsigned char ScanF3 = ScanF1 + 2;
constexpr unsigned char ScanF4 = ScanF1 + 3;
constexpr unsigned char ScanF8 = ScanF1 + 7;
constexpr unsigned char ScanHome = 71;
constexpr unsigned char ScanUp = 72;
constexpr unsigned char ScanPageUp = 73;
constexpr unsigned char ScanLeft = 75;
constexpr unsigned char ScanRight = 77;
constexpr unsigned char ScanEnd = 79;
constexpr unsigned char ScanDown = 80;
constexpr unsigned char ScanPageDown = 81;
constexpr unsigned char ScanInsert = 82;
constexpr unsigned char ScanDelete = 83;
