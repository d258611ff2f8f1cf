#pragma once
// A value as a message quotes it: long ones cut and control characters shown
// as '?', so that the message stays one short line whatever the user gave.
#include <cstddef>
#include <string>

namespace hosted {

inline constexpr size_t LongestShownValue = 80;

inline std::string Shown(const std::string& value) {
  std::string shown = value.substr(0, LongestShownValue);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return value.size() <= LongestShownValue ? shown : shown + "...";
}

}  // namespace hosted
