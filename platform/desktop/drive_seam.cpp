// The part of machine.h that every desktop machine answers from its drive
// view: drives, directories, attributes, the command tail and what a pass
// showed in the window's title.
#include "platform/desktop/title.h"
#include "platform/desktop/windowed_seam.h"
#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/short_text.h"

using desktop::MachineDrives;
using hosted::ToShort;
using hosted::ToStd;

namespace {
char LetterOf(uint8_t drive) { return hosted::DriveLetter(drive, MachineDrives().CurrentDrive()); }

hosted::DiskSpace SpaceOf(uint8_t drive) {
  const char letter = LetterOf(drive);
  return letter == 0 ? hosted::DiskSpace{} : desktop::MachineDiskSpace(letter);
}
}  // namespace

int64_t MachineDiskSize(uint8_t drive) { return SpaceOf(drive).size; }
int64_t MachineDiskFree(uint8_t drive) { return SpaceOf(drive).free; }

void MachineSelectDrive(uint8_t drive0) {
  if (drive0 < 26) MachineDrives().SelectDrive(static_cast<char>('A' + drive0));
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(MachineDrives().CurrentDrive() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  const char letter = LetterOf(drive);
  return letter == 0 ? ShortString{} : ToShort(MachineDrives().DosDirectory(letter));
}

int16_t MachineChangeDirectory(const ShortString& path) { return MachineDrives().ChangeDirectory(ToStd(path)); }

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return MachineDrives().FileAttributes(ToStd(path), attributes);
}

ShortString MachineCommandTail() { return ToShort(hosted::CommandTail(desktop::MachineProgramArguments())); }

void MachineNotePassShown(const PassShown& pass) {
  const char letter = LetterOf(pass.drive);
  const std::string directory = pass.readable ? MachineDrives().TitleDirectory(letter) : std::string();
  desktop::WindowedScreen& screen = desktop::MachineScreen();
  screen.SetTitle(desktop::PassTitle(pass, letter, directory));
  // The figures are what a person waits for: on screen now, not at the next frame.
  screen.ShowNow();
}
