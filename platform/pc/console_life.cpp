// The console on the text screen, the start and the end of the program.
//
// BIOS data (0040:): 10h equipment word, 49h video mode, 4Ah columns,
//   4Eh offset of the active page, 62h active page, 84h rows - 1 (EGA and later).
// Text memory: B000 in mode 7, else B800; a cell is character, attribute.
// INT 10h: 02h set cursor (BH page, DH row, DL column), 03h read cursor,
//   06h scroll up (AL lines, BH fill attribute, CX top left, DX bottom right).
// Interrupt vectors live at 0000:(4 * n), offset then segment.
#include "platform/machine.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc_state.h"

namespace {

using namespace pc;

struct Vector {
  uint8_t number;
  void (*handler)();
  uint16_t old_offset = 0;
  uint16_t old_segment = 0;
};

Vector vectors[] = {
    {0x1B, VolGaugeBreakHandler},
    {0x23, VolGaugeBreakHandler},
    {0x24, VolGaugeCriticalErrorHandler},
};
bool vectors_taken = false;

// Straight into the vector table with interrupts off: the same as INT 21h
// 25h, without loading DS with the old handler's segment to restore it.
void SetVector(uint8_t number, uint16_t offset, uint16_t segment) {
  asm volatile("cli" ::: "memory");
  PokeWord(0, static_cast<uint16_t>(number * 4), offset);
  PokeWord(0, static_cast<uint16_t>(number * 4 + 2), segment);
  asm volatile("sti" ::: "memory");
}

void TakeVectors() {
  for (Vector& v : vectors) {
    v.old_offset = PeekWord(0, static_cast<uint16_t>(v.number * 4));
    v.old_segment = PeekWord(0, static_cast<uint16_t>(v.number * 4 + 2));
    SetVector(v.number, Near(reinterpret_cast<const void*>(v.handler)), DataSegment());
  }
  vectors_taken = true;
}

void RestoreVectors() {
  if (!vectors_taken) return;
  for (const Vector& v : vectors) SetVector(v.number, v.old_offset, v.old_segment);
  vectors_taken = false;
}

struct Cursor {
  uint8_t page, row, column;
};

Cursor ReadCursor() {
  const uint8_t page = PeekByte(BiosData, 0x62);
  Regs r;
  r.ax = 0x0300;
  r.bx = static_cast<uint16_t>(page << 8);
  Interrupt<0x10>(r);
  return {page, static_cast<uint8_t>(r.dx >> 8), static_cast<uint8_t>(r.dx & 0xFF)};
}

void SetCursor(const Cursor& cursor) {
  Regs r;
  r.ax = 0x0200;
  r.bx = static_cast<uint16_t>(cursor.page << 8);
  r.dx = static_cast<uint16_t>(cursor.row << 8 | cursor.column);
  Interrupt<0x10>(r);
}

}  // namespace

void MachineStart() {
  TakeVectors();
  // The console writes into text memory, so the program starts in a text mode.
  const uint8_t mode = PeekByte(BiosData, 0x49);
  if (mode > 3 && mode != 7) {
    Regs r;
    r.ax = 0x0003;
    Interrupt<0x10>(r);
  }
  CalibrateDelay();
}

void MachineConsoleWrite(const ShortString& text) {
  const uint8_t mode = PeekByte(BiosData, 0x49);
  const uint16_t segment = mode == 7 ? 0xB000 : 0xB800;
  const uint8_t columns = PeekByte(BiosData, 0x4A);
  // Before the EGA the BIOS keeps no row count: 25 rows.
  const uint8_t last_row = PeekByte(BiosData, 0x84) != 0 ? PeekByte(BiosData, 0x84) : 24;
  const uint16_t page_start = PeekWord(BiosData, 0x4E);
  Cursor cursor = ReadCursor();
  auto cell = [&](const Cursor& at) {
    return static_cast<uint16_t>(page_start + (at.row * columns + at.column) * 2);
  };
  const uint8_t colour = PeekByte(segment, static_cast<uint16_t>(cell(cursor) + 1));
  for (uint8_t i = 0; i < text.length; ++i) {
    const char c = text[i];
    if (c == '\r') {
      cursor.column = 0;
      continue;
    }
    if (c != '\n') {
      PokeByte(segment, cell(cursor), static_cast<uint8_t>(c));
      PokeByte(segment, static_cast<uint16_t>(cell(cursor) + 1), colour);
      if (++cursor.column < columns) continue;
      cursor.column = 0;
    }
    if (cursor.row < last_row) {
      ++cursor.row;
    } else {
      Regs r;
      r.ax = 0x0601;
      r.bx = static_cast<uint16_t>(colour << 8);
      r.dx = static_cast<uint16_t>(last_row << 8 | (columns - 1));
      Interrupt<0x10>(r);
    }
  }
  SetCursor(cursor);
}

uint16_t MachineEquipmentWord() { return PeekWord(BiosData, 0x10); }

void MachineExit(uint8_t exit_code) {
  MachineSpeakerOff();
  // A Ctrl-Break can end the program in graphics mode: give the screen back.
  LeaveGraphicsIfActive();
  RestoreVectors();
  Regs r;
  r.ax = static_cast<uint16_t>(0x4C00 | exit_code);
  Interrupt<0x21>(r);
  for (;;) {
  }
}
