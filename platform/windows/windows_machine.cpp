// The Windows machine behind machine.h: Windows' drives, directories,
// environment and console here, the window's side shared with the Linux
// machine (platform/desktop/windowed_screen.h).
#include "platform/windows/windows_machine.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <optional>

#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/short_text.h"
#include "platform/desktop/title.h"
#include "platform/desktop/windowed_seam.h"
#include "platform/windows/console.h"
#include "platform/windows/dos_drives.h"
#include "platform/windows/gdi_window.h"
#include "platform/windows/wave_speaker.h"

namespace windows {
namespace {

using hosted::ToShort;
using hosted::ToStd;

struct RunningMachine {
  WindowsSetup setup;
  std::optional<DosDrives> dos;
  Window window;
  Speaker speaker;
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
  static const bool video_started = Window::StartVideo();
  return video_started ? machine.setup.display : DisplayHardware{};
}

desktop::WindowedScreen& desktop::MachineScreen() { return Running().screen; }

// Windows' drives are looked at when they are asked about.
void MachineBeginPass() {}

void MachineNotePassShown(const PassShown& pass) {
  RunningMachine& machine = Running();
  const char letter = hosted::DriveLetter(pass.drive, machine.dos->CurrentDrive());
  // Behind a Windows letter is the drive itself: its current directory says where.
  const std::string directory = pass.readable ? machine.dos->TitleDirectory(letter) : std::string();
  machine.window.SetTitle(desktop::PassTitle(pass, letter, directory));
  // The figures are what a person waits for: on screen now, not at the next frame.
  machine.screen.ShowNow();
}

namespace {
hosted::DiskSpace SpaceOf(uint8_t drive) {
  RunningMachine& machine = Running();
  const char letter = hosted::DriveLetter(drive, machine.dos->CurrentDrive());
  return letter == 0 ? hosted::DiskSpace{} : machine.dos->Space(letter);
}
}  // namespace

int64_t MachineDiskSize(uint8_t drive) { return SpaceOf(drive).size; }
int64_t MachineDiskFree(uint8_t drive) { return SpaceOf(drive).free; }

void MachineSelectDrive(uint8_t drive0) {
  if (drive0 < 26) Running().dos->SelectDrive(static_cast<char>('A' + drive0));
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(Running().dos->CurrentDrive() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  const char letter = hosted::DriveLetter(drive, Running().dos->CurrentDrive());
  return letter == 0 ? ShortString{} : ToShort(Running().dos->DosDirectory(letter));
}

int16_t MachineChangeDirectory(const ShortString& path) { return Running().dos->ChangeDirectory(ToStd(path)); }

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return Running().dos->FileAttributes(ToStd(path), attributes);
}

ShortString MachineCommandTail() { return ToShort(hosted::CommandTail(Running().setup.program_arguments)); }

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
