/*
 * Appends the drive letter, the cleaned host directory and the two percentages to the program's
 * name, with the directory cleaned one UTF-8 sequence at a time.
 */
#include "platform/desktop/title.h"

#include <cstdint>

#include "platform/hosted/utf8_text.h"

namespace desktop {
namespace {

std::string Printable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = hosted::Utf8Length(text, i);
    // A zero length marks a byte that starts no valid sequence; stepping over just that byte keeps
    // the loop moving and lets good text after it through.
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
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
