// The Windows machine behind machine.h: Windows' drives, directories,
// environment and console here, the window's side shared with the Linux
// machine (platform/desktop/windowed_screen.h).
#include "platform/windows/windows_machine.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <optional>

#include "platform/hosted/short_text.h"
#include "platform/desktop/debug_report.h"
#include "platform/desktop/machine_speaker.h"
#include "platform/desktop/windowed_seam.h"
#include "platform/windows/console.h"
#include "platform/windows/dos_drives.h"
#include "platform/windows/gdi_window.h"

namespace windows {
namespace {

using hosted::ToShort;
using hosted::ToStd;

struct RunningMachine {
  WindowsSetup setup;
  std::optional<DosDrives> dos;
  Window window;
  desktop::MachineSpeaker speaker;
  desktop::WindowedScreen screen{window, speaker};
  std::vector<std::string> environment;
};

std::atomic<RunningMachine*> running_machine{nullptr};  // the console's Ctrl+C comes on a thread of its own

RunningMachine& Running() { return *running_machine.load(); }

}  // namespace

void SetUpMachine(const WindowsSetup& setup) {
  static RunningMachine machine;
  machine.setup = setup;
  machine.dos.emplace();
  machine.environment = DosDrives::Environment();
  running_machine = &machine;
}

void NoteInterrupt() {
  if (RunningMachine* machine = running_machine.load()) machine->screen.NoteInterrupt();
}

}  // namespace windows

using namespace windows;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() {
  RunningMachine& machine = Running();
  if (machine.setup.display.kind == DisplayKind::None) return {};
  static const bool video_started = desktop::Succeeded(Window::StartVideo(), "video start failed");
  return video_started ? machine.setup.display : DisplayHardware{};
}

desktop::WindowedScreen& desktop::MachineScreen() { return Running().screen; }

// Windows' drives are looked at when they are asked about.
void MachineBeginPass() {}

desktop::DesktopDrives& desktop::MachineDrives() { return *Running().dos; }

const std::vector<std::string>& desktop::MachineProgramArguments() { return Running().setup.program_arguments; }

hosted::DiskSpace desktop::MachineDiskSpace(char letter) { return Running().dos->Space(letter); }

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  const auto& environment = Running().environment;
  if (index >= environment.size()) return false;
  entry = ToShort(environment[index]);
  return true;
}

void MachineStart() {
  timeBeginPeriod(1);  // waits of a few ms, as the pacing needs, not of a 15.6 ms tick
  Running().screen.Start();
}

void MachineConsoleWrite(const ShortString& text) { windows::ConsoleWrite(ToStd(text)); }

uint16_t MachineEquipmentWord() { return Running().dos->EquipmentWord(); }

void MachineExit(uint8_t exit_code) {
  Running().screen.End();
  windows::FlushConsole();
  std::fflush(stdout);
  std::fflush(stderr);
  timeEndPeriod(1);
  // Workers stuck on a dead drive must not hold the end up.
  TerminateProcess(GetCurrentProcess(), exit_code);
  ExitProcess(exit_code);
}
