#pragma once
// Size and free bytes of a directory's filesystem, asked in a worker so that a
// stuck filesystem (a dead network share) never hangs the program.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace host {

struct DiskSpace {
  int64_t size = -1;  // total blocks times f_frsize
  int64_t free = -1;  // blocks available to the user (f_bavail) times f_frsize
};

// statvfs of `directory`; -1s when it is gone or cannot be read.
DiskSpace StatDirectory(const std::string& directory);

class DiskQueries {
 public:
  using Stat = std::function<DiskSpace(const std::string&)>;
  explicit DiskQueries(Stat stat = StatDirectory,
                       std::chrono::milliseconds limit = std::chrono::seconds(1));
  // -1s when the query takes longer than the limit, and at once while an
  // earlier query of the same drive is still stuck.
  DiskSpace Query(char drive, const std::string& directory);

 private:
  struct Pending;
  Stat stat_;
  std::chrono::milliseconds limit_;
  std::map<char, std::shared_ptr<Pending>> stuck_;
};

}  // namespace host
