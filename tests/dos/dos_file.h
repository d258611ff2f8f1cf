#pragma once
// What the DOS-side test helpers share: writing their one answer file and
// ending with an exit code.
#include "platform/pc/bios.h"

namespace pc {

// INT 21h 3Ch create, 40h write, 3Eh close. False when the file could not be
// created (nothing is written then).
inline bool WriteWholeFile(const char* name, const char* data, uint16_t length) {
  Regs create;
  create.ax = 0x3C00;
  create.dx = Near(name);
  Interrupt<0x21>(create);
  if (create.carry) return false;
  Regs write;
  write.ax = 0x4000;
  write.bx = create.ax;
  write.cx = length;
  write.dx = Near(data);
  Interrupt<0x21>(write);
  Regs close;
  close.ax = 0x3E00;
  close.bx = create.ax;
  Interrupt<0x21>(close);
  return true;
}

[[noreturn]] inline void ExitWith(uint8_t code) {
  Regs exit;
  exit.ax = static_cast<uint16_t>(0x4C00 | code);
  Interrupt<0x21>(exit);
  for (;;) {
  }
}

}  // namespace pc
