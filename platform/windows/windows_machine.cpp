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

struct Machine {
  WindowsSetup setup;
  std::optional<DosDrives> dos;
  Window window;
  Speaker speaker;
  desktop::WindowedScreen screen{window, speaker};
  std::vector<std::string> environment;
};

std::atomic<Machine*> the_machine{nullptr};  // the console's Ctrl+C comes on a thread of its own

Machine& The() { return *the_machine.load(); }

}  // namespace

void SetUpMachine(const WindowsSetup& setup) {
  static Machine machine;
  machine.setup = setup;
  machine.dos.emplace();
  machine.environment = DosDrives::Environment();
  the_machine = &machine;
}

void NoteInterrupt() {
  if (Machine* machine = the_machine.load()) machine->screen.NoteInterrupt();
}

}  // namespace windows

using namespace windows;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() {
  Machine& m = The();
  if (m.setup.display.kind == DisplayKind::None) return {};
  static const bool video_started = Window::StartVideo();
  return video_started ? m.setup.display : DisplayHardware{};
}

desktop::WindowedScreen& desktop::MachineScreen() { return The().screen; }

// Windows' drives are looked at when they are asked about.
void MachineBeginPass() {}

void MachineNotePassShown(const PassShown& pass) {
  Machine& m = The();
  const char letter = hosted::DriveLetter(pass.drive, m.dos->CurrentDrive());
  // Behind a Windows letter is the drive itself: its current directory says where.
  const std::string directory = pass.readable ? m.dos->TitleDirectory(letter) : std::string();
  m.window.SetTitle(desktop::PassTitle(pass, letter, directory));
  // The figures are what a person waits for: on screen now, not at the next frame.
  m.screen.ShowNow();
}

namespace {
hosted::DiskSpace SpaceOf(uint8_t drive) {
  Machine& m = The();
  const char letter = hosted::DriveLetter(drive, m.dos->CurrentDrive());
  return letter == 0 ? hosted::DiskSpace{} : m.dos->Space(letter);
}
}  // namespace

int64_t MachineDiskSize(uint8_t drive) { return SpaceOf(drive).size; }
int64_t MachineDiskFree(uint8_t drive) { return SpaceOf(drive).free; }

void MachineSelectDrive(uint8_t drive0) {
  if (drive0 < 26) The().dos->SelectDrive(static_cast<char>('A' + drive0));
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(The().dos->CurrentDrive() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  const char letter = hosted::DriveLetter(drive, The().dos->CurrentDrive());
  return letter == 0 ? ShortString{} : ToShort(The().dos->DosDirectory(letter));
}

int16_t MachineChangeDirectory(const ShortString& path) { return The().dos->ChangeDirectory(ToStd(path)); }

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return The().dos->FileAttributes(ToStd(path), attributes);
}

ShortString MachineCommandTail() { return ToShort(hosted::CommandTail(The().setup.program_arguments)); }

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  const auto& environment = The().environment;
  if (index >= environment.size()) return false;
  entry = ToShort(environment[index]);
  return true;
}

void MachineStart() {
  timeBeginPeriod(1);  // waits of a few ms, as the pacing needs, not of a 15.6 ms tick
  The().screen.Start();
}

void MachineConsoleWrite(const ShortString& text) { windows::ConsoleWrite(ToStd(text)); }

uint16_t MachineEquipmentWord() { return The().dos->EquipmentWord(); }

void MachineExit(uint8_t exit_code) {
  The().screen.End();
  windows::FlushConsole();
  std::fflush(stdout);
  std::fflush(stderr);
  timeEndPeriod(1);
  // Workers stuck on a dead drive must not hold the end up.
  TerminateProcess(GetCurrentProcess(), exit_code);
  ExitProcess(exit_code);
}
