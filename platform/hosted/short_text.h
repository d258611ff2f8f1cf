#pragma once
// Between the core's short strings and std::string, for the hosted machines.
#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace hosted {

inline std::string ToStd(const ShortString& text) { return std::string(text.chars, text.length); }

// Cut to 255 characters, as every short string is.
inline ShortString ToShort(std::string_view text) {
  ShortString result;
  for (char c : text) Append(result, c);
  return result;
}

// A DOS name as DOS compares it (AsciiUpper on each character).
inline std::string UpperCased(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

}  // namespace hosted
