#pragma once
// The graphics interface the core draws with: driver and font registration,
// mode entry by detection, lines, bars and stroked text, and error reporting.
// Coordinates are signed 16-bit pixels from the top left of the screen.
#include <cstdint>

#include "platform/short_string.h"

// The driver variable of InitGraph. Detect asks for detection, which writes
// back the adapter it found: one value for each kind of hardware detection
// tells apart, and one for the AT&T 400-line adapter, whose driver is
// registered although no hardware makes detection choose it.
constexpr int16_t Detect = 0;
enum GraphicsAdapter : int16_t {
  CgaAdapter = 1,       // 640 x 200, 2 colours
  McgaAdapter = 2,      // 640 x 480, 2 colours
  EgaAdapter = 3,       // colour, more than 64 KB, switches not 0, 1, 6, 7: 640 x 350, 16 colours
  Ega200Adapter = 4,    // colour, 64 KB or switches 0, 1, 6, 7: 640 x 200, 16 colours
  EgaMonoAdapter = 5,   // monochrome monitor: 640 x 350, 4 colours
  VgaAdapter = 6,       // 640 x 480, 16 colours
  HerculesAdapter = 7,  // 720 x 348, 2 colours
  Pc3270Adapter = 8,    // IBM 3270 PC: 720 x 350, 2 colours
  AttAdapter = 9,       // AT&T 400-line: 640 x 400, 2 colours
};
// The mode variable: each adapter is driven in its one graphics mode, number 0.
constexpr int16_t AdapterMode = 0;

// Result codes of GraphResult: grOk, or a negative code named for what failed.
// GraphErrorMsg also knows the texts of the codes this layer never gives.
constexpr int16_t grOk = 0;
constexpr int16_t NoAdapterDetected = -2;
constexpr int16_t DriverNotRegistered = -3;   // its file would have to be read from disk
constexpr int16_t DriverImageInvalid = -4;
constexpr int16_t NoMemoryForMode = -5;       // the machine cannot hold the mode's screen
constexpr int16_t FontNotRegistered = -8;     // its file would have to be read from disk
constexpr int16_t ModeNotOffered = -10;       // the adapter's driver has no such mode
constexpr int16_t RegistrationsFull = -11;
constexpr int16_t FontImageInvalid = -13;
constexpr int16_t FontNumberUnknown = -14;

// The one stroked font this layer carries, its one direction, its one fill.
constexpr int16_t SmallFont = 2;
constexpr int16_t HorizDir = 0;
constexpr uint16_t SolidFill = 1;

// Back to the state before any registration: graphics not active, no driver
// or font file name remembered. Program start calls it once.
void ResetGraphicsState();

// The images built into the program, as static data in this layer's own
// formats, for RegisterBGIdriver and RegisterBGIfont.
enum class BuiltInImage : uint8_t { CgaDriver, EgaVgaDriver, HercDriver, AttDriver, Pc3270Driver, SmallFontFile };
const void* BuiltInImageData(BuiltInImage image);

// Registers a built-in image. The result is the adapter or font number it
// serves, or a negative code (also kept for GraphResult).
int16_t RegisterBGIdriver(const void* image);
int16_t RegisterBGIfont(const void* image);

// With driver == Detect: detects the adapter, writes it and its mode back and
// enters that mode on a black screen. Failures are left for GraphResult.
void InitGraph(int16_t& driver, int16_t& mode, const ShortString& driver_directory);
void CloseGraph();

// The stored result code; reading it resets it to grOk.
int16_t GraphResult();
ShortString GraphErrorMsg(int16_t code);

int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();

void SetColor(uint16_t colour);
// Every pattern fills solid: SolidFill is the only one the layer carries.
void SetFillStyle(uint16_t pattern, uint16_t colour);
// Only SmallFont is known; any other number gives FontNumberUnknown.
void SetTextStyle(int16_t font, int16_t direction, uint16_t char_size);

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Text justified left and top: (x, y) is the top-left corner of the text.
void OutTextXY(int16_t x, int16_t y, const ShortString& text);
// How far OutTextXY's pen moves for `text` in the font and size in force, in
// pixels; 0 with no stroked font selected. Draws nothing.
int16_t TextWidth(const ShortString& text);
