#pragma once
// Libraries under SDL (ALSA, libwayland, SDL's disk driver) talk on standard
// error while they probe for devices; the program's own output is its console
// line only, so that talk is set aside while they probe.
#include <fcntl.h>
#include <unistd.h>

namespace linux_machine {

class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0 && saved_ >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace linux_machine
