#pragma once
// The simulated PC's drives, directories and files as DOS sees them: names in
// upper case, each drive with its own current directory, sizes answered from
// the drive's list of answers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/sim_pc.h"

namespace sim {

class SimFiles {
 public:
  // The drives, directories and files of `config`, with its start directory current.
  explicit SimFiles(const SimConfig& config);

  char CurrentDrive() const { return current_drive_; }
  // Selects drive `drive0` (0 = A:) if it exists.
  void SelectDrive(uint8_t drive0);
  // The drives taken away at key read `key_read` (1 = the first) go.
  void TakeAwayAt(size_t key_read);
  // The next size (or free) answer of the drive (0 = current, 1 = A:); -1 when it cannot be read.
  int64_t Answer(uint8_t drive, bool size);
  // The drive's current directory below its root ("" at the root, "A\B"); nullopt: no such drive.
  std::optional<std::string> CurrentDirectory(uint8_t drive) const;
  // 0, or the DOS error code.
  int16_t ChangeDirectory(const std::string& path);
  int16_t FileAttributes(const std::string& path, uint16_t& attributes) const;
  // The current drive's current directory in full ("C:\UTIL").
  std::string CurrentPath() const;

 private:
  struct Drive {
    SimDrive config;
    size_t size_queries = 0;
    size_t free_queries = 0;
    std::vector<std::string> current;  // directory parts below the root
  };
  using Resolved = std::pair<char, std::vector<std::string>>;

  std::optional<Resolved> Resolve(const std::string& raw) const;
  void AddDirectoryWithParents(const std::string& path);
  const Drive* DriveFor(uint8_t drive) const;

  std::map<char, Drive> drives_;
  std::set<std::string> dirs_;
  std::set<std::string> files_;
  char current_drive_ = 'C';
};

}  // namespace sim
