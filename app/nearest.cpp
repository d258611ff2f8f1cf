#include "app/nearest.h"

namespace {

// Just wide enough for a 64-bit magnitude times a 32-bit factor.
struct Wide {
  uint64_t high;
  uint64_t low;
};

Wide Multiply(uint64_t a, uint32_t b) {
  const uint64_t low_part = (a & 0xFFFFFFFFu) * b;
  const uint64_t high_part = (a >> 32) * b + (low_part >> 32);
  return {high_part >> 32, (high_part << 32) | (low_part & 0xFFFFFFFFu)};
}

// Shift-and-subtract division; `quotient_capped` is set when the quotient
// does not fit 64 bits, which saturates the result anyway.
uint64_t Divide(Wide n, uint64_t d, uint64_t& remainder, bool& quotient_capped) {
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

}  // namespace

uint64_t Magnitude(int64_t value) {
  return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

int32_t NearestQuotient(bool negative, uint64_t magnitude, uint32_t factor, uint64_t divisor) {
  constexpr uint64_t Limit = 0x7FFFFFFF;
  uint64_t remainder = 0;
  bool capped = false;
  uint64_t quotient = Divide(Multiply(magnitude, factor), divisor, remainder, capped);
  // Halfway or more rounds the magnitude up: 2r >= d, written so as not to overflow.
  if (remainder >= divisor - remainder) ++quotient;
  if (capped || quotient > Limit) quotient = Limit;
  const auto value = static_cast<int32_t>(quotient);
  return negative ? -value : value;
}
