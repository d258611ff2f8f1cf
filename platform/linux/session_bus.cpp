/*
 * Looks on disk for a bus socket that belongs to this user and, when there is one, runs its path
 * through the escaper to form the address.
 */
#include "platform/linux/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace linux_machine {

std::optional<std::string> QuietSessionBusAddress(const std::string& named,
                                                  const std::string& runtime_dir) {
  if (!named.empty()) return std::nullopt;
  struct stat bus {};
  const std::string path = runtime_dir + "/bus";
  // Without the empty test, an unset folder would make this look at /bus in the root.
  if (!runtime_dir.empty() && stat(path.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
      bus.st_uid == getuid())
    return SessionBusAddressOfPath(path);
  return "disabled:";
}

std::string SessionBusAddressOfPath(const std::string& path) {
  static const char hex[] = "0123456789abcdef";
  std::string address = "unix:path=";
  for (const unsigned char c : path) {
    // strchr also matches a string's terminator, so a zero byte needs its own test to be escaped.
    if (std::isalnum(c) || (c != '\0' && std::strchr("-_/.\\*", c) != nullptr)) {
      address += static_cast<char>(c);
    } else {
      address += '%';
      // High half first: a space, 0x20, becomes %20.
      address += hex[c >> 4];
      address += hex[c & 15];
    }
  }
  return address;
}

}  // namespace linux_machine
