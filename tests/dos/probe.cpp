// PROBE.COM: what this DOS tells a program, for the host side of the checks to
// describe the same PC to volgauge-sim. Writes PROBE.TXT:
//   equipment WORD            the BIOS equipment word, decimal
//   env NAME=VALUE            every environment entry
//   drive L AX BX CX DX       a drive DOS selects, with its INT 21h 36h answer
//                             (AX = 65535 when it cannot be read)
#include "tests/dos/dos_file.h"

using namespace pc;

namespace {

struct Text {
  char chars[2048];
  uint16_t length = 0;
  void Add(char c) {
    if (length < sizeof chars) chars[length++] = c;
  }
  void Add(const char* s) {
    while (*s != '\0') Add(*s++);
  }
  void Add(uint32_t value) {
    char digits[12];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (n > 0) Add(digits[--n]);
  }
};

uint8_t CurrentDrive() {
  Regs r;
  r.ax = 0x1900;
  Interrupt<0x21>(r);
  return static_cast<uint8_t>(r.ax);
}

void SelectDrive(uint8_t drive0) {
  Regs r;
  r.ax = 0x0E00;
  r.dx = drive0;
  Interrupt<0x21>(r);
}

}  // namespace

extern "C" [[noreturn]] void ComMain() {
  Text out;
  out.Add("equipment ");
  out.Add(static_cast<uint32_t>(PeekWord(BiosData, 0x10)));
  out.Add("\r\n");
  const uint16_t env = PeekWord(DataSegment(), 0x2C);
  for (uint16_t offset = 0; PeekByte(env, offset) != 0; ++offset) {
    out.Add("env ");
    for (; PeekByte(env, offset) != 0; ++offset) out.Add(static_cast<char>(PeekByte(env, offset)));
    out.Add("\r\n");
  }
  const uint8_t start = CurrentDrive();
  for (uint8_t drive0 = 0; drive0 < 26; ++drive0) {
    SelectDrive(drive0);
    if (CurrentDrive() != drive0) continue;
    Regs r;
    r.ax = 0x3600;
    r.dx = static_cast<uint16_t>(drive0 + 1);
    Interrupt<0x21>(r);
    out.Add("drive ");
    out.Add(static_cast<char>('A' + drive0));
    const uint16_t answer[] = {r.ax, r.bx, r.cx, r.dx};
    for (uint16_t value : answer) {
      out.Add(' ');
      out.Add(static_cast<uint32_t>(value));
    }
    out.Add("\r\n");
  }
  SelectDrive(start);
  ExitWith(WriteWholeFile("PROBE.TXT", out.chars, out.length) ? 0 : 1);
}
