/*
 * Builds and compares length-prefixed texts. Appended text goes through the one-character Append,
 * whose length test keeps writes inside the 255-byte array and drops what does not fit.
 */
#include "platform/short_string.h"

ShortString Str(const char* text) {
  ShortString result;
  Append(result, text);
  return result;
}

void Append(ShortString& text, char c) {
  if (text.length < 255) text.chars[text.length++] = c;
}

void Append(ShortString& text, const ShortString& tail) {
  for (uint8_t i = 0; i < tail.length; ++i) Append(text, tail.chars[i]);
}

void Append(ShortString& text, const char* tail) {
  while (*tail != '\0' && text.length < 255) Append(text, *tail++);
}

void CutTo(ShortString& text, uint8_t length) {
  if (text.length > length) text.length = length;
}

ShortString DecimalText(int64_t value) {
  // Work on the negative magnitude so that the smallest value needs no special case.
  int64_t rest = value < 0 ? value : -value;
  char digits[20];
  int count = 0;
  do {
    // A C++ remainder takes the dividend's sign, so rest % 10 lies between 0 and -9 and
    // subtracting it gives the digit: -42 stores '2', then '4', and the loop below reads them back
    // to front.
    digits[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  ShortString result;
  if (value < 0) Append(result, '-');
  while (count > 0) Append(result, digits[--count]);
  return result;
}

bool operator==(const ShortString& a, const ShortString& b) {
  if (a.length != b.length) return false;
  for (uint8_t i = 0; i < a.length; ++i)
    if (a.chars[i] != b.chars[i]) return false;
  return true;
}

bool operator==(const ShortString& a, const char* b) { return a == Str(b); }
