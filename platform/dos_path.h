#pragma once
// A DOS path taken apart, as DOS reads one: an optional drive ("X:"), an
// optional leading backslash, then names separated by "\" (or "/"). The
// machines that keep their own view of drives and directories (the simulated
// PC, the desktops) resolve what it names; real DOS does this itself.
// Freestanding: no heap, one pass over the text.
#include <cstddef>
#include <cstdint>

// DOS takes a path of at most this many characters; a longer one names nothing.
constexpr size_t DosPathMaxLength = 255;

struct DosPathName {
  uint8_t start = 0;   // offset in the text
  uint8_t length = 0;
  bool up = false;     // ".." (the parent); "." is dropped
};

struct DosPath {
  char drive = 0;          // 'A' to 'Z', upper-cased; 0 when the path names none
  bool from_root = false;  // a backslash follows the drive (or opens the path)
  uint8_t count = 0;       // names in order; empty names ("A\\B", a trailing "\") are skipped
  DosPathName names[DosPathMaxLength / 2 + 1];
};

// false for what DOS refuses: a text longer than DosPathMaxLength, a drive
// that is not a letter ("1:", "[:"), a name with a character DOS never allows
// in one (below 32, or one of " * ? < > | :).
bool ParseDosPath(const char* text, size_t length, DosPath& path);
