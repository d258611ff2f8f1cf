// The current directory and changing it, with DOS's rules for a leading drive.
#include "platform/dos.h"
#include "platform/dos_errors.h"
#include "platform/machine.h"

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int16_t SelectDriveThenChange(const ShortString& path) {
  if (path.length >= 2 && path[1] == ':' && IsLetter(path[0])) {
    const uint8_t drive0 = static_cast<uint8_t>(UpperCase(path[0]) - 'A');
    MachineSelectDrive(drive0);
    if (MachineCurrentDrive() != drive0) return dos_error::InvalidDrive;
    // The drive stays selected; a bare "X:" asks for nothing more.
    if (path.length == 2) return 0;
  }
  return MachineChangeDirectory(path);
}
}  // namespace

ShortString CurrentDirectory() {
  ShortString text;
  Append(text, static_cast<char>('A' + MachineCurrentDrive()));
  Append(text, ":\\");
  Append(text, MachineCurrentDirectory(0));
  CutTo(text, CurrentDirectoryTextMax);
  DosCall call;
  call.service = DosService::CurrentDirectory;
  call.text = &text;
  MachineNoteDosCall(call);
  return text;
}

int16_t ChangeDirectory(const ShortString& path) {
  DosCall call;
  call.service = DosService::ChangeDirectory;
  call.text = &path;
  call.result = SelectDriveThenChange(path);
  MachineNoteDosCall(call);
  return static_cast<int16_t>(call.result);
}
