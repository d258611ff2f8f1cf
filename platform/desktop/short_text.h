#pragma once
// The program's short texts and the machines' strings.
#include <string>

#include "platform/short_string.h"

namespace desktop {

inline std::string ToStd(const ShortString& text) { return std::string(text.chars, text.length); }

// Cut to the 255 bytes a short text holds.
inline ShortString ToShort(const std::string& text) {
  ShortString result;
  for (char c : text) Append(result, c);
  return result;
}

}  // namespace desktop
