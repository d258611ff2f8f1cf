// TEXTDUMP.COM: writes the characters of the colour text screen (80 x 25 at
// B800) to SCREEN.TXT, one line a row, so the host can read what a program left there.
#include "platform/pc/bios.h"

using namespace pc;

extern "C" [[noreturn]] void ComMain() {
  static char text[25 * 82];
  uint16_t length = 0;
  for (uint16_t row = 0; row < 25; ++row) {
    for (uint16_t column = 0; column < 80; ++column)
      text[length++] = static_cast<char>(PeekByte(0xB800, static_cast<uint16_t>((row * 80 + column) * 2)));
    text[length++] = '\r';
    text[length++] = '\n';
  }
  static const char name[] = "SCREEN.TXT";
  Regs create;
  create.ax = 0x3C00;
  create.dx = Near(name);
  Interrupt<0x21>(create);
  Regs write;
  write.ax = 0x4000;
  write.bx = create.ax;
  write.cx = length;
  write.dx = Near(text);
  Interrupt<0x21>(write);
  Regs close;
  close.ax = 0x3E00;
  close.bx = create.ax;
  Interrupt<0x21>(close);
  Regs exit;
  exit.ax = 0x4C00;
  Interrupt<0x21>(exit);
  for (;;) {
  }
}
