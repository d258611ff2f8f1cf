#pragma once
// The desktop machine: set up by main() before the program starts.
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

struct HostSetup {
  DisplayHardware display;
  std::map<char, std::string> drives;  // letter to host directory
  std::vector<std::string> program_arguments;
};

// Makes the machine ready; the program may start after it.
void SetUpMachine(const HostSetup& setup);
// Ctrl-C in the terminal: the program's Ctrl-Break (any thread).
void NoteInterrupt();

}  // namespace host
