#pragma once
// The Linux machine: set up by main() before the program starts.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/settings.h"
#include "platform/machine.h"

namespace linux_machine {

struct LinuxSetup {
  DisplayHardware display;
  std::optional<std::vector<DriveSetting>> drive_setting;  // VOLGAUGE_DRIVES, when set
  std::vector<std::string> program_arguments;
  // Environment settings for the libraries' sake that take looking at files to
  // decide (the sound server's): made beside the display's start, set in the
  // environment after it and before any sound.
  std::function<std::vector<std::pair<std::string, std::string>>()> environment_beside;
};

// Starts the helper process for calls that may block on a filesystem: before
// any thread starts.
void StartFileHelper();
// Makes the machine ready; the program may start after it. The drives are
// looked up beside the display's start (the window needs none of them): the
// program's first look at the display waits for them, and before any window
// `refused` is told, with the reason, when VOLGAUGE_DRIVES names something
// that is no directory; it must end the process.
void SetUpMachine(const LinuxSetup& setup, void (*refused)(const std::string& why));
// Ctrl-C in the terminal: the program's Ctrl-Break (any thread).
void NoteInterrupt();
// A request to end (SIGTERM, SIGHUP): as a close of the window (any thread).
void NoteEndRequest();
// Ends the process now, with the exit code a close of the window gives, and
// without the display (any thread).
[[noreturn]] void EndAtOnce();

}  // namespace linux_machine
