#pragma once
// The one 64-bit division of the project, by shifts and subtractions only: the
// 16-bit DOS build has no division instruction wider than 32 bits, and its
// compiler helpers (platform/pc/runtime.cpp) divide with it as the meter's
// rounding (app/nearest.cpp) does.
#include <cstdint>

// Just wide enough for a 64-bit magnitude times a 32-bit factor.
struct Wide {
  uint64_t high;
  uint64_t low;
};

// n / d for d != 0, with the remainder; `quotient_capped` is set when the
// quotient does not fit 64 bits (the low 64 bits are returned then).
inline uint64_t DivideWide(Wide n, uint64_t d, uint64_t& remainder, bool& quotient_capped) {
  uint64_t quotient = 0;
  uint64_t rest = 0;
  quotient_capped = false;
  for (int bit = 127; bit >= 0; --bit) {
    const uint64_t next = bit >= 64 ? (n.high >> (bit - 64)) & 1 : (n.low >> bit) & 1;
    const bool carry = (rest >> 63) != 0;
    rest = (rest << 1) | next;
    const bool take = carry || rest >= d;
    if (take) rest -= d;
    if (bit >= 64) {
      if (take) quotient_capped = true;
    } else if (take) {
      quotient |= uint64_t{1} << bit;
    }
  }
  remainder = rest;
  return quotient;
}

// The magnitude of a signed 64-bit value, the smallest one included.
inline uint64_t Magnitude(int64_t value) {
  return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}
