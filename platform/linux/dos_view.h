#pragma once
// DOS's view of host directories: each drive letter is a host directory and
// each drive has its own current directory, kept here and never by the
// process's own working directory (which would pin a filesystem). DOS names
// match host names without regard to case. Every look at the filesystem goes
// through the file calls, under their time limit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/linux/file_calls.h"

namespace linux_machine {

class DosView final : public desktop::DesktopDrives {
 public:
  // `drives`: letter to host directory (canonical); `host_cwd`: the process's
  // directory at start (as getcwd gives it).
  DosView(const std::map<char, std::string>& drives, const std::string& host_cwd,
          FileCalls& calls);

  // desktop::DesktopDrives; selecting a drive touches no filesystem.
  char CurrentDrive() const override { return current_; }
  void SelectDrive(char letter) override;
  std::string DosDirectory(char letter) const override;
  int16_t ChangeDirectory(const std::string& dos_path) override;
  int16_t FileAttributes(const std::string& dos_path, uint16_t& attributes) override;
  // The host directory behind the letter, "" when there is no such drive.
  std::string TitleDirectory(char letter) const override;

  bool HasDrive(char letter) const { return drives_.count(letter) != 0; }
  // The drives come and go: a letter whose directory stays keeps its current directory.
  void SetDrives(const std::map<char, std::string>& drives);
  // The host directory of the current drive's current directory: the start
  // directory exactly once the program has changed back to it.
  std::string CurrentHostDirectory() const;
  // The host PATH (':'-separated) as a DOS list (';'-separated), existing
  // directories inside a drive only, each once.
  std::string DosSearchList(const std::string& host_path_list);

 private:
  struct Drive {
    std::string root;                // host directory, no trailing '/' except "/"
    std::vector<std::string> parts;  // current directory: host names below the root
  };
  struct Resolved {
    char letter = 0;
    std::vector<std::string> parts;
    bool directory = true;
  };
  std::optional<Resolved> Resolve(const std::string& dos_path, bool last_may_be_file);
  std::string HostPath(char letter, const std::vector<std::string>& parts) const;
  // A host directory in DOS form ("C:\usr\bin") with its drive, nullopt outside every drive.
  std::optional<std::pair<char, std::string>> DosPathOfCanonical(const std::string& path) const;

  FileCalls& calls_;
  std::map<char, Drive> drives_;
  char current_ = 'C';
  std::string start_host_cwd_;
  std::string start_dos_text_;  // what the program reads as its start directory
  bool at_start_directory_ = true;
};

}  // namespace linux_machine
