#pragma once
// The Linux machine: set up by main() before the program starts.
#include <optional>
#include <string>
#include <vector>

#include "platform/hosted/result.h"
#include "platform/linux/settings.h"
#include "platform/machine.h"

namespace linux_machine {

struct LinuxSetup {
  DisplayHardware display;
  std::optional<std::vector<DriveSetting>> drive_setting;  // VOLGAUGE_DRIVES, when set
  std::vector<std::string> program_arguments;
};

// Starts the helper process for calls that may block on a filesystem: before
// any thread starts.
void StartFileHelper();
// Makes the machine ready; the program may start after it. Not ready when
// VOLGAUGE_DRIVES names something that is no directory.
hosted::Result<void> SetUpMachine(const LinuxSetup& setup);
// Ctrl-C in the terminal: the program's Ctrl-Break (any thread).
void NoteInterrupt();
// A request to end (SIGTERM, SIGHUP): as a close of the window (any thread).
void NoteEndRequest();
// Ends the process now, with the exit code a close of the window gives, and
// without the display (any thread).
[[noreturn]] void EndAtOnce();

}  // namespace linux_machine
