#pragma once
// For the programs that run on a POSIX host (volgauge, volgauge-sim): standard
// input, output and error each open, on /dev/null where the starter left them
// closed. Called first in main(), before anything is opened: otherwise the
// next file or socket opened would take descriptor 0, 1 or 2, and what is
// meant for the terminal would go into it (or, in a helper that puts
// /dev/null over its standard streams, over it).
#include <fcntl.h>
#include <unistd.h>

namespace hosted {

inline void MakeStandardStreamsSafe() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free descriptor is the closed one; if even /dev/null cannot
    // be opened the program carries on as it was started.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) close(null);
  }
}

}  // namespace hosted
