#pragma once
// The desktop machine: set up by main() before the program starts.
#include <optional>
#include <string>
#include <vector>

#include "platform/host/settings.h"
#include "platform/machine.h"

namespace host {

struct HostSetup {
  DisplayHardware display;
  std::optional<std::vector<DriveSetting>> drive_setting;  // VOLGAUGE_DRIVES, when set
  std::vector<std::string> program_arguments;
};

// Starts the helper process for calls that may block on a filesystem: before
// any thread starts.
void StartFileHelper();
// Makes the machine ready; the program may start after it.
void SetUpMachine(const HostSetup& setup);
// Ctrl-C in the terminal: the program's Ctrl-Break (any thread).
void NoteInterrupt();

}  // namespace host
