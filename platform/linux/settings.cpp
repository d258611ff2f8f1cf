/*
 * Turns the text of VOLGAUGE_DRIVES into letter and directory pairs, and fits this desktop's own
 * passages into the shared usage text. Parsing stops at the first bad entry, so a caller gets
 * either the whole list in the order written or one message.
 */
#include "platform/linux/settings.h"

#include <set>
#include <sstream>

#include "platform/hosted/shown_value.h"
#include "platform/short_string.h"

namespace linux_machine {

const std::string UsageText = desktop::UsageText(
    "volgauge",
    R"(the drive letters, one a line: letter, host directory, filesystem type,
              source (the map the window uses)
)",
    R"(  VOLGAUGE_DRIVES    the drive letters, e.g. "C=/;D=/home;E=/mnt/usb" (default: C: is the
                     filesystem of /, D: onwards the other storage filesystems; one
                     mounted meanwhile gets the next free letter, one unmounted loses its)
)");

hosted::Result<std::vector<DriveSetting>> ParseDriveSetting(const std::string& text) {
  const std::string bad = "VOLGAUGE_DRIVES='" + hosted::Shown(text) + "': ";
  std::vector<DriveSetting> drives;
  std::set<char> seen;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ';')) {
    if (item.empty()) continue;  // a trailing ';' is harmless
    // Either case is taken: "c=/" gives drive C, and "c=/;C=/home" is refused as a repeat.
    const char letter = AsciiUpper(item[0]);
    // The size test guarantees at least one character after the '=', which directory[0] below
    // relies on.
    if (item.size() < 3 || item[1] != '=' || letter < 'A' || letter > 'Z')
      return hosted::Failure{bad + "each entry is LETTER=/DIRECTORY, e.g. C=/;D=/home"};
    if (!seen.insert(letter).second)
      return hosted::Failure{bad + "drive " + std::string(1, letter) + ": is given twice"};
    const std::string directory = item.substr(2);
    if (directory[0] != '/')
      return hosted::Failure{bad + "the directory of " + std::string(1, letter) + ": is not absolute"};
    drives.push_back({letter, directory});
  }
  // Reached with an empty text or with semicolons alone, such as ";;".
  if (drives.empty()) return hosted::Failure{bad + "names no drive"};
  return drives;
}

}  // namespace linux_machine
