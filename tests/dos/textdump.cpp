// TEXTDUMP.COM: writes the characters of the colour text screen (80 x 25 at
// B800) to SCREEN.TXT, one line a row, so the host can read what a program left there.
#include "tests/dos/dos_file.h"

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
  WriteWholeFile("SCREEN.TXT", text, length);
  ExitWith(0);
}
