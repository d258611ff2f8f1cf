#pragma once
// DOS's view of Windows' own drive letters. Windows keeps a current directory
// per drive as DOS did: the process's current directory for its own drive, the
// hidden "=X:" variables for the others; GetFullPathNameW of "X:" reads them
// without touching the drive. The program's current drive is kept here, so
// that selecting one (the drive row selects every drive on every pass) never
// waits for a drive. Everything that does touch a drive runs with a limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/hosted/disk_space.h"
#include "platform/hosted/limited_calls.h"

namespace windows {

class DosDrives final : public desktop::DesktopDrives {
 public:
  DosDrives();

  // desktop::DesktopDrives
  char CurrentDrive() const override { return current_; }
  void SelectDrive(char letter) override;
  std::string DosDirectory(char letter) const override;
  int16_t ChangeDirectory(const std::string& dos_path) override;
  int16_t FileAttributes(const std::string& dos_path, uint16_t& attributes) override;
  // The drive's current directory as Windows writes it ("D:\GAMES").
  std::string TitleDirectory(char letter) const override;

  static bool HasDrive(char letter);
  // Total bytes and bytes free to this user; -1s for a drive without a medium,
  // an unformatted or unreachable one, or one that does not answer in time.
  hosted::DiskSpace Space(char letter);
  // Diskette drives: the removable A: and B:.
  uint16_t EquipmentWord();
  // The environment as DOS programs saw it: names upper-cased, no "=X:" entries.
  static std::vector<std::string> Environment();

 private:
  std::wstring FullPath(const std::string& dos_path, char& letter) const;

  hosted::LimitedCalls calls_;
  // The size queries apart: a drive stuck in one does not hold up a change of directory.
  hosted::LimitedCalls space_calls_;
  char current_ = 'C';
  char process_drive_ = 0;   // the drive of the process's current directory, 0 for none
  std::wstring start_cwd_;   // exactly, however long
  std::string start_dos_text_;  // what the program reads as its start directory
};

}  // namespace windows
