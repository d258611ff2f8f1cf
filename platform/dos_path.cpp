/*
 * Splits a path in one left-to-right scan into a drive, a root flag and a list of names. Names are
 * offsets into the caller's text, so that text must stay available while they are used. After a
 * false result, path may be partly filled.
 */
#include "platform/dos_path.h"

#include "platform/short_string.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsForbiddenInName(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' ||
         c == ':';
}

}  // namespace

bool ParseDosPath(const char* text, size_t length, DosPath& path) {
  path = DosPath{};
  if (length > DosPathMaxLength) return false;
  size_t i = 0;
  if (length >= 2 && text[1] == ':') {
    const char letter = AsciiUpper(text[0]);
    if (letter < 'A' || letter > 'Z') return false;
    path.drive = letter;
    i = 2;
  }
  path.from_root = i < length && IsSeparator(text[i]);
  while (i < length) {
    while (i < length && IsSeparator(text[i])) ++i;
    const size_t start = i;
    while (i < length && !IsSeparator(text[i])) {
      if (IsForbiddenInName(text[i])) return false;
      ++i;
    }
    const size_t name_length = i - start;
    if (name_length == 0) break;
    if (name_length == 1 && text[start] == '.') continue;
    // Every name but the last needs a separator after it, so 255 characters yield at most 128
    // names, exactly the array's size.
    DosPathName& name = path.names[path.count++];
    name.start = static_cast<uint8_t>(start);
    name.length = static_cast<uint8_t>(name_length);
    name.up = name_length == 2 && text[start] == '.' && text[start + 1] == '.';
  }
  return true;
}
