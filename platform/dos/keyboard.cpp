// Key reads: a key without a character comes as 0, and its scan code is kept
// for the next read. Ctrl-Break is honoured here and nowhere else.
#include "platform/dos.h"
#include "platform/dos/keyboard_state.h"
#include "platform/machine.h"

namespace {
uint8_t pending_scan_code = 0;
bool scan_code_pending = false;
constexpr uint8_t BreakExitCode = 255;
}  // namespace

uint8_t ReadKey() {
  MachineNoteKeyRead();
  if (MachineBreakPending()) EndProgram(BreakExitCode);
  if (scan_code_pending) {
    scan_code_pending = false;
    return pending_scan_code;
  }
  const KeyPress key = MachineWaitKey();
  if (key.ctrl_break) EndProgram(BreakExitCode);
  if (key.character == 0) {
    pending_scan_code = key.scan_code;
    scan_code_pending = true;
  }
  return key.character;
}

void ResetKeyboard() { scan_code_pending = false; }
