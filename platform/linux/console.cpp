/*
 * Sends text straight to one descriptor, chosen at the first write and kept open from then on.
 */
#include "platform/linux/console.h"

#include <fcntl.h>
#include <unistd.h>

namespace linux_machine {

namespace {
int ConsoleFd() {
  static const int fd = [] {
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return tty >= 0 ? tty : STDERR_FILENO;
  }();
  return fd;
}
}  // namespace

void ConsoleWrite(const std::string& text) {
  std::string out;
  // Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a lone CR stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  const char* data = out.data();
  size_t left = out.size();
  while (left > 0) {
    const ssize_t written = write(ConsoleFd(), data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace linux_machine
