#pragma once
// The seam between the portable layers and one machine. Each machine
// (platform/sim, platform/linux, platform/windows, platform/pc, platform/web)
// supplies exactly these functions; the choice is made at link time.
#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

// ---- Video device -------------------------------------------------------

// What display hardware the machine has, as a detection routine would find it.
enum class DisplayKind : uint8_t { None, Cga, Mcga, Ega, Vga, Hercules, Pc3270 };

struct DisplayHardware {
  DisplayKind kind = DisplayKind::None;
  uint16_t ega_memory_kb = 0;  // EGA only: 64, 128, 192 or 256
  uint8_t ega_switches = 0;    // EGA only: the adapter's switch setting, 0 to 15
  bool ega_mono = false;       // EGA only: attached to a monochrome monitor
};

// How a mode keeps its pixels; every machine that shows or stores a screen
// knows these, and the palette of each is in platform/graphics/palette.h.
enum class VideoLayout : uint8_t {
  Cga640x200,      // 2 colours, BIOS mode 6
  Mcga640x480,     // 2 colours, BIOS mode 11h
  Ega640x200,      // 16 colours, BIOS mode 0Eh
  Ega640x350,      // 16 colours, BIOS mode 10h
  EgaMono640x350,  // 4 colours on a monochrome monitor, BIOS mode 0Fh
  Vga640x480,      // 16 colours, BIOS mode 12h
  Herc720x348,     // 2 colours, Hercules graphics page 0
  Att640x400,      // 2 colours, AT&T 400-line
  Pc3270_720x350,  // 2 colours, 3270 PC all-points-addressable
};

struct VideoMode {
  VideoLayout layout = VideoLayout::Vga640x480;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t max_colour = 0;  // 1, 3 or 15
};

DisplayHardware MachineDisplayHardware();
// Enters the mode on a black screen. false when the machine cannot get the
// memory it needs for it.
bool MachineEnterGraphics(const VideoMode& mode);
// Writes pixels x1..x2 (x1 <= x2, already clipped) of row y; the colour is
// already reduced to the mode's range.
void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour);
// The same pixels x1..x2 of every row top..bottom (top <= bottom, already
// clipped): a bar, a vertical line. A machine that has no faster way writes
// them with WriteRowsBySpans.
void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour);
inline void WriteRowsBySpans(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  for (int16_t y = top; y <= bottom; ++y) MachineWriteSpan(y, x1, x2, colour);
}
// Whether text may come as MachineWriteRowBits: true where a text's pixels
// cost what the memory bytes they fall in cost (the PC). The desktops say
// false and get a text's strokes as spans, which their pacing charges as the
// PC's driver writes them.
bool MachineTakesRowBits();
// Pixels of row y from x on (x a multiple of 8, all of them on the screen)
// whose bit is set in bits[0..count-1], the most significant bit of bits[0]
// at x; the colour is already reduced to the mode's range.
void MachineWriteRowBits(int16_t y, int16_t x, const uint8_t* bits, uint16_t count, uint8_t colour);
// Back to the video mode that was current before MachineEnterGraphics.
void MachineLeaveGraphics();

// Every drawing call of the program as it was made, before it is rasterised.
enum class DrawKind : uint8_t { Line, Bar, Text };
struct DrawCall {
  DrawKind kind = DrawKind::Line;
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Text: only x1, y1
  uint16_t colour = 0;                     // as the program set it
  const ShortString* text = nullptr;       // Text only
};
void MachineNoteDrawCall(const DrawCall& call);

// ---- Drives and files (DOS view; drive 0 = current, 1 = A:) --------------

// Bytes of a drive, -1 when the drive does not exist or cannot be read.
int64_t MachineDiskSize(uint8_t drive);
int64_t MachineDiskFree(uint8_t drive);
// Selects drive `drive0` (0 = A:) if it exists; reports the current drive (0 = A:).
void MachineSelectDrive(uint8_t drive0);
uint8_t MachineCurrentDrive();
// The current directory of a drive (0 = current) without drive and leading
// backslash ("" at the root, "UTIL\\BIN" below it).
ShortString MachineCurrentDirectory(uint8_t drive);
// The program keeps at most this much of "X:\" and the current directory, and
// a machine knows its start directory again by that text.
constexpr uint8_t CurrentDirectoryTextMax = 79;
// Changes directory with a DOS path; 0 on success, else a DOS error code.
int16_t MachineChangeDirectory(const ShortString& path);
// File attributes of a DOS path; 0 on success, else a DOS error code.
int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes);
constexpr uint16_t AttributeVolumeLabel = 0x08;
constexpr uint16_t AttributeDirectory = 0x10;
constexpr uint16_t AttributeArchive = 0x20;

// Every drive and directory service the program asked for, with its answer.
enum class DosService : uint8_t { DiskSize, DiskFree, ChangeDirectory, CurrentDirectory };
struct DosCall {
  DosService service = DosService::DiskSize;
  uint8_t drive = 0;                  // DiskSize, DiskFree
  const ShortString* text = nullptr;  // ChangeDirectory: the path; CurrentDirectory: the answer
  int64_t result = 0;                 // DiskSize, DiskFree, ChangeDirectory
};
void MachineNoteDosCall(const DosCall& call);

// ---- Program environment -----------------------------------------------

// The command tail as the program received it.
ShortString MachineCommandTail();
// Entry `index` of the environment ("NAME=value"); false past the last one.
bool MachineEnvironmentEntry(uint16_t index, ShortString& entry);

// ---- Keyboard --------------------------------------------------------------

struct KeyPress {
  uint8_t character = 0;  // 0 for a key without one
  uint8_t scan_code = 0;
  bool ctrl_break = false;  // Ctrl-Break instead of a key
};
// The character of Esc, the key that ends the program.
constexpr uint8_t EscCharacter = 27;
// The program is about to read a key: the screen is complete for now.
void MachineNoteKeyRead();
// Waits for the next key.
KeyPress MachineWaitKey();
// A Ctrl-Break happened since the last key was read.
bool MachineBreakPending();

// ---- Speaker and clock --------------------------------------------------

// The timer's input clock: channel 2 runs at TimerClockHz / divisor.
constexpr uint32_t TimerClockHz = 1193181;
// Channel 2 of the timer as a square wave with `divisor`; `frequency_hz` is
// the request it came from.
void MachineSpeakerOn(uint16_t frequency_hz, uint16_t divisor);
void MachineSpeakerOff();
void MachineDelay(uint16_t ms);

// ---- What the program tells the machine beyond pixels --------------------

// A pass begins, before anything of it is drawn: a machine whose drives can
// come and go looks at them again here.
void MachineBeginPass();

// A square of the screen (both corners included) where a click means `key`:
// a drive button as it was drawn. All are forgotten when a new pass begins.
void MachineForgetHotspots();
void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key);

// What a pass showed, once its figures (or the missing-disk message) are on screen.
struct PassShown {
  char label = 0;        // the letter of the drive label, upper-cased ("@" for the current drive)
  uint8_t drive = 0;     // the drive queried (0 = current, 1 = A:)
  bool readable = false; // figures shown; false: the missing-disk message
  int32_t used_percent = 0;
  int32_t free_percent = 0;
};
void MachineNotePassShown(const PassShown& pass);

// ---- Console, start and end ---------------------------------------------

void MachineStart();
void MachineConsoleWrite(const ShortString& text);
uint16_t MachineEquipmentWord();
[[noreturn]] void MachineExit(uint8_t exit_code);
