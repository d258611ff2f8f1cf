#pragma once
// Names from the host as UTF-8: where a well-formed character starts, and a
// name written as one field of one line. The window's title and the drive
// listing ask the same question here, so that they agree on what is no UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hosted {

// The length of the well-formed UTF-8 character at text[i], 0 if there is
// none: a stray or missing continuation byte, an overlong form, a surrogate
// (U+D800 to U+DFFF) or a code point above U+10FFFF.
inline size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, lowest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, lowest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, lowest = 0x10000;
  else return 0;
  if (i + length > text.size()) return 0;
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// A name as one field of one line: control characters (C0, DEL and C1),
// bytes that are no UTF-8 and the backslash written as the mount table writes
// them, in octal ("\012" for a newline), so that no name forges a line or
// reaches the terminal as a command.
inline std::string OctalEscaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    const size_t length = c >= 0x80 ? Utf8Length(text, i) : 0;
    const bool c1_control = length == 2 && c == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += text[i++];
    } else if (length > 0 && !c1_control) {
      out.append(text, i, length);
      i += length;
    } else {
      const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                            static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7)), 0};
      out += octal;
      ++i;
    }
  }
  return out;
}

}  // namespace hosted
