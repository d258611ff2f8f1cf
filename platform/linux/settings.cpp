/*
 * Holds the usage text and turns the drive list into pairs of letter and directory. The parser
 * takes the entries between semicolons one by one, and the first bad one ends it with a message in
 * `error`, so the caller gets the whole list in the order given or nothing.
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

std::optional<std::vector<DriveSetting>> ParseDriveSetting(const std::string& text,
                                                           std::string& error) {
  const std::string bad = "VOLGAUGE_DRIVES='" + hosted::Shown(text) + "': ";
  std::vector<DriveSetting> drives;
  std::set<char> seen;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ';')) {
    if (item.empty()) continue;  // a trailing ';' is harmless
    const char letter = AsciiUpper(item[0]);
    // The length is tested before item[1] is read, and it leaves the directory at least one
    // character: "C=" fails here.
    if (item.size() < 3 || item[1] != '=' || letter < 'A' || letter > 'Z') {
      error = bad + "each entry is LETTER=/DIRECTORY, e.g. C=/;D=/home";
      return std::nullopt;
    }
    // insert reports false for a letter already in the set: "C=/;C=/home" fails at its second
    // entry.
    if (!seen.insert(letter).second) {
      error = bad + "drive " + std::string(1, letter) + ": is given twice";
      return std::nullopt;
    }
    const std::string directory = item.substr(2);
    if (directory[0] != '/') {
      error = bad + "the directory of " + std::string(1, letter) + ": is not absolute";
      return std::nullopt;
    }
    drives.push_back({letter, directory});
  }
  // Reached with an empty text or one of semicolons alone, such as ";;".
  if (drives.empty()) {
    error = bad + "names no drive";
    return std::nullopt;
  }
  return drives;
}

}  // namespace linux_machine
