// Start and end of the service layers.
#include "platform/dos.h"
#include "platform/dos/keyboard_state.h"
#include "platform/machine.h"

void StartPlatform() {
  ResetKeyboard();
  MachineStart();
}

void EndProgram(uint8_t exit_code) { MachineExit(exit_code); }
