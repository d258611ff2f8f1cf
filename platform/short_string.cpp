/*
 * Builds, joins, cuts and compares length-prefixed texts. The appends for whole texts go through
 * the single-character Append, whose check keeps the length within its one byte. Str and
 * DecimalText start from an empty text and append to it.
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
  // Nine digits at a time come off the magnitude with one 64-bit division, and
  // their digits in 32 bits: a 64-bit division is a long call on a 16-bit PC.
  constexpr uint32_t NineDigits = 1000000000;
  // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude
  // 9223372036854775808 has no signed counterpart.
  uint64_t rest =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[20];
  int count = 0;
  while (rest > 0xFFFFFFFFu) {
    const uint64_t high = rest / NineDigits;
    auto part = static_cast<uint32_t>(rest - high * NineDigits);
    // Zeros are written too, since more digits follow on the left: 5000000007 leaves part 7,
    // stored as 7 and eight zeros, then high 5.
    for (int i = 0; i < 9; ++i, part /= 10) digits[count++] = static_cast<char>('0' + part % 10);
    rest = high;
  }
  auto low = static_cast<uint32_t>(rest);
  // Running once before the test gives zero its single digit.
  do {
    digits[count++] = static_cast<char>('0' + low % 10);
    low /= 10;
  } while (low != 0);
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
