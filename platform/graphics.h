#pragma once
// The graphics interface the core draws with: driver and font registration,
// mode entry by detection, lines, bars and stroked text, and error reporting.
// Coordinates are signed 16-bit pixels from the top left of the screen.
#include <cstdint>

#include "platform/short_string.h"

// Driver numbers, as detection reports them.
constexpr int16_t Detect = 0;
constexpr int16_t CGA = 1;
constexpr int16_t MCGA = 2;
constexpr int16_t EGA = 3;
constexpr int16_t EGA64 = 4;
constexpr int16_t EGAMono = 5;
constexpr int16_t IBM8514 = 6;
constexpr int16_t HercMono = 7;
constexpr int16_t ATT400 = 8;
constexpr int16_t VGA = 9;
constexpr int16_t PC3270 = 10;

// Result codes of GraphResult.
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grNoScanMem = -6;
constexpr int16_t grNoFloodMem = -7;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grNoFontMem = -9;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
constexpr int16_t grIOerror = -12;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;
constexpr int16_t grInvalidVersion = -18;

// Fonts, directions and fill patterns.
constexpr int16_t DefaultFont = 0;
constexpr int16_t SmallFont = 2;
constexpr int16_t HorizDir = 0;
constexpr uint16_t EmptyFill = 0;
constexpr uint16_t SolidFill = 1;

// Registers a built-in image. The result is the driver number or font number
// it serves, or a negative code (also kept for GraphResult).
int16_t RegisterBGIdriver(const void* image);
int16_t RegisterBGIfont(const void* image);

// With driver == Detect: detects the adapter, writes the chosen driver and mode
// back and enters that mode on a black screen. Failures are left for GraphResult.
void InitGraph(int16_t& driver, int16_t& mode, const ShortString& driver_directory);
void CloseGraph();

// The stored result code; reading it resets it to grOk.
int16_t GraphResult();
ShortString GraphErrorMsg(int16_t code);

int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();

void SetColor(uint16_t colour);
void SetFillStyle(uint16_t pattern, uint16_t colour);
void SetTextStyle(int16_t font, int16_t direction, uint16_t char_size);

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Text justified left and top: (x, y) is the top-left corner of the text.
void OutTextXY(int16_t x, int16_t y, const ShortString& text);
