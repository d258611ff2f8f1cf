#pragma once
// DOS's view of host directories: each drive letter is a host directory, each
// drive has its own current directory, and the process's own current directory
// is that of the current drive. DOS names match host names without regard to case.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

class DosView {
 public:
  // `drives`: letter to host directory; `host_cwd`: the process's directory at start.
  DosView(const std::map<char, std::string>& drives, const std::string& host_cwd);

  char CurrentDrive() const { return current_; }
  bool HasDrive(char letter) const { return drives_.count(letter) != 0; }
  // Selects the drive if it exists.
  void SelectDrive(char letter);
  // The drive's current directory below its root in DOS form ("" at the root,
  // "UTIL\BIN" below it); 0 means the current drive.
  std::string DosDirectory(char letter) const;
  // A DOS path with an optional leading "X:"; 0 or the DOS error code.
  int16_t ChangeDirectory(const std::string& dos_path);
  // 0 or the DOS error code; `attributes` as DOS reports them.
  int16_t FileAttributes(const std::string& dos_path, uint16_t& attributes) const;
  // The host directory of a drive, "" when there is no such drive.
  std::string DriveDirectory(char letter) const;
  // A host directory in DOS form ("C:\usr\bin"), nullopt outside every drive.
  std::optional<std::string> DosPathOf(const std::string& host_path) const;
  // The host PATH (':'-separated) as a DOS list (';'-separated), existing
  // directories inside a drive only, each once.
  std::string DosSearchList(const std::string& host_path_list) const;

  static constexpr int16_t FileNotFound = 2;
  static constexpr int16_t PathNotFound = 3;

 private:
  struct Drive {
    std::string root;                // host directory, no trailing '/' except "/"
    std::vector<std::string> parts;  // current directory: host names below the root
  };
  std::optional<std::pair<char, std::vector<std::string>>> Resolve(const std::string& dos_path,
                                                                   bool last_may_be_file) const;
  std::string HostPath(char letter, const std::vector<std::string>& parts) const;
  void ApplyProcessDirectory() const;

  std::map<char, Drive> drives_;
  char current_ = 'C';
  std::string start_host_cwd_;
  std::string start_dos_text_;  // what the program reads as its start directory
};

}  // namespace host
