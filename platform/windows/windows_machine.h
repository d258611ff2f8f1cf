#pragma once
// The Windows machine: set up by wmain() before the program starts.
#include <string>
#include <vector>

#include "platform/machine.h"

namespace windows {

struct WindowsSetup {
  DisplayHardware display;
  std::vector<std::string> program_arguments;
};

// Makes the machine ready; the program may start after it.
void SetUpMachine(const WindowsSetup& setup);
// Ctrl+C or Ctrl+Break in the console: the program's Ctrl-Break (any thread).
void NoteInterrupt();

}  // namespace windows
