#pragma once
// A value as a message quotes it: long ones cut and control characters shown
// as \xNN (C0, DEL, and C1 as UTF-8 writes them), so that the message stays
// one short line that no value can end early or turn into a terminal command.
// The page's address check (platform/web/page/address.js) shows values alike.
#include <cstddef>
#include <string>

namespace hosted {

inline constexpr size_t LongestShownValue = 80;

// Every control character of `value` as \xNN, the rest as it stands.
inline std::string EscapedControls(const std::string& value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string shown;
  auto escape = [&](unsigned char c) {
    shown += "\\x";
    shown += hex[c >> 4];
    shown += hex[c & 15];
  };
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape(c);
      escape(next);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else {
      shown += value[i];
    }
  }
  return shown;
}

inline std::string Shown(const std::string& value) {
  const std::string shown = EscapedControls(value.substr(0, LongestShownValue));
  return value.size() <= LongestShownValue ? shown : shown + "...";
}

}  // namespace hosted
