// VOLGAUGE.COM's entry from the start-up code.
#include "app/program_entry.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pc/bios.h"

namespace {

// VOLGAUGE_VERSION comes from the project's version in the top CMakeLists.txt.
constexpr char Usage[] =
    "VolGauge " VOLGAUGE_VERSION ": how full a drive is.\r\n"
    "\r\n"
    "VOLGAUGE [drive]\r\n"
    "\r\n"
    "  drive  the drive shown first, as its letter (C without one)\r\n"
    "  /?     this text\r\n"
    "\r\n"
    "Keys: a drive letter shows that drive, @ the current drive, Esc quits.\r\n";

// To standard output (INT 21h 40h), so that VOLGAUGE /? > FILE and | MORE work.
void WriteUsage() {
  pc::Regs r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = sizeof Usage - 1;
  r.dx = pc::Near(Usage);
  pc::Interrupt<0x21>(r);
}

}  // namespace

extern "C" [[noreturn]] void ComMain() {
  // Only the exact first parameter /? asks for the usage; any other names the start drive.
  if (CommandLineParameter(1) == "/?") {
    WriteUsage();
    MachineExit(0);
  }
  VolGaugeMain();
}
