#pragma once
// A length-prefixed text of at most 255 one-byte characters, as the core's
// captions, paths and messages are. No heap, no standard library.
#include <cstddef>
#include <cstdint>

// Only the first `length` characters are ever read: the rest is left as it
// is, for clearing 255 bytes at every text made costs a slow PC dearly.
struct ShortString {
  uint8_t length = 0;
  char chars[255];

  char operator[](size_t index) const { return chars[index]; }
};

// Builds a text from a NUL-terminated literal, cut to 255 characters.
ShortString Str(const char* text);

// Appends, silently cutting at 255 characters.
void Append(ShortString& text, char c);
void Append(ShortString& text, const ShortString& tail);
void Append(ShortString& text, const char* tail);

// Keeps at most the first `length` characters.
void CutTo(ShortString& text, uint8_t length);

// Signed decimal, a minus sign for negatives, no blanks.
ShortString DecimalText(int64_t value);

// DOS upper-cases names by ASCII alone: only a to z change.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool operator==(const ShortString& a, const ShortString& b);
bool operator==(const ShortString& a, const char* b);
