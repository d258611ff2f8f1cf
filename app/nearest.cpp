#include "app/nearest.h"

namespace {

Wide Multiply(uint64_t a, uint32_t b) {
  const uint64_t low_part = (a & 0xFFFFFFFFu) * b;
  const uint64_t high_part = (a >> 32) * b + (low_part >> 32);
  return {high_part >> 32, (high_part << 32) | (low_part & 0xFFFFFFFFu)};
}

}  // namespace

int32_t NearestQuotient(bool negative, uint64_t magnitude, uint32_t factor, uint64_t divisor) {
  constexpr uint64_t Limit = 0x7FFFFFFF;
  uint64_t remainder = 0;
  bool capped = false;
  const Wide product = Multiply(magnitude, factor);
  // A product within 64 bits (every real disk's) takes the machine's own
  // division, exactly the same quotient and remainder for far fewer steps.
  uint64_t quotient = 0;
  if (product.high == 0) {
    quotient = product.low / divisor;
    remainder = product.low - quotient * divisor;
  } else {
    quotient = DivideWide(product, divisor, remainder, capped);
  }
  // Halfway or more rounds the magnitude up: 2r >= d, written so as not to overflow.
  if (remainder >= divisor - remainder) ++quotient;
  if (capped || quotient > Limit) quotient = Limit;
  const auto value = static_cast<int32_t>(quotient);
  return negative ? -value : value;
}
