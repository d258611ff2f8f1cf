#pragma once
// Size and free bytes of a drive, asked through the file calls (a helper
// process), so that a stuck filesystem never hangs the program, and checked
// against the mount the drive map names, so that a filesystem unmounted
// meanwhile never lends the figures of what lies beneath it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/file_calls.h"

namespace linux_machine {

class DiskQueries {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit DiskQueries(FileCalls& calls, Clock now = std::chrono::steady_clock::now);

  // -1s when the directory's filesystem does not answer in time, cannot be
  // read, or is not mount `mount_id` (0: any). Where the kernel gives no
  // mount id, the mount is known by its filesystem's device instead: `device`
  // (0: any), the number the mount table gives it. Queries of the same drive
  // that follow each other within ReuseWithin in one pass share one answer:
  // the six calls of a pass then cost one statvfs.
  DiskSpace Query(char drive, const std::string& directory, uint64_t mount_id,
                  uint64_t device = 0);
  // A new pass begins: its first query asks afresh.
  void NewPass() { last_.reset(); }

  static constexpr std::chrono::milliseconds ReuseWithin{10};

 private:
  struct Taken {
    char drive = 0;
    std::string directory;
    uint64_t mount_id = 0;
    uint64_t device = 0;
    DiskSpace space;
    std::chrono::steady_clock::time_point at;
  };
  FileCalls& calls_;
  Clock now_;
  std::optional<Taken> last_;
};

}  // namespace linux_machine
