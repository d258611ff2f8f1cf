/*
 * Builds the window title from a pass's figures and the host directory. PassTitle sends the
 * directory through Printable, which walks it one sequence at a time with Utf8Length and replaces
 * what cannot be shown.
 */
#include "platform/desktop/title.h"

#include <cstdint>

namespace desktop {
namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 if there is none.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, lowest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, lowest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, lowest = 0x10000;
  else return 0;
  // Checked before the loop, which would otherwise read past the end of a sequence cut short.
  if (i + length > text.size()) return 0;
  // The shifted mask leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // E0 80 80 has the right shape but decodes to 0, below 0x800, so it is refused as overlong.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string Printable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Only one byte is passed, so a valid sequence right after a stray byte is still found.
      ++i;
    } else if (length == 1) {
      const auto c = static_cast<uint8_t>(text[i]);
      out += c < 0x20 || c == 0x7F ? '?' : text[i];
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace

std::string PassTitle(const PassShown& pass, char letter, std::string_view host_directory) {
  std::string title(ProgramTitle);
  if (!pass.readable) return title;
  title += " - ";
  title += letter;
  title += ": ";
  title += Printable(host_directory);
  title += " - " + std::to_string(pass.used_percent) + "% used, " +
           std::to_string(pass.free_percent) + "% free";
  return title;
}

}  // namespace desktop
