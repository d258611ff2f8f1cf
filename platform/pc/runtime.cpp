// The 64-bit divisions the compiler calls on its own in a freestanding -m16 build
// (platform/freestanding_runtime.cpp has the rest). The host's libgcc is 32-bit
// protected-mode code and cannot be linked here.
#include <cstddef>
#include <cstdint>

#include "platform/wide_division.h"

namespace {

// A divisor that fits 32 bits (a number's digits, the shares) takes two of the
// 386's 32-bit divisions, high half first, its remainder carried into the low
// half's: a fraction of the shift-and-subtract loop's 128 steps. Others take
// the shared shift-and-subtract division; the core never divides by zero, but
// a zero divisor still gets a defined answer here.
uint64_t Divide(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  if (divisor != 0 && (divisor >> 32) == 0) {
    const auto d = static_cast<uint32_t>(divisor);
    const auto high = static_cast<uint32_t>(dividend >> 32);
    uint32_t quotient_low = 0, rest = high % d;
    asm("divl %[d]" : "=a"(quotient_low), "+d"(rest)
        : "a"(static_cast<uint32_t>(dividend)), [d] "rm"(d) : "cc");
    if (remainder != nullptr) *remainder = rest;
    return uint64_t{high / d} << 32 | quotient_low;
  }
  uint64_t rest = 0;
  bool capped = false;
  const uint64_t quotient = divisor == 0 ? 0 : DivideWide({0, dividend}, divisor, rest, capped);
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

// Truncating signed division, as C++ defines it: the remainder takes the
// dividend's sign.
int64_t Divide(int64_t dividend, int64_t divisor, int64_t* remainder) {
  uint64_t rest = 0;
  uint64_t quotient = Divide(Magnitude(dividend), Magnitude(divisor), &rest);
  if ((dividend < 0) != (divisor < 0)) quotient = ~quotient + 1;
  if (dividend < 0) rest = ~rest + 1;
  if (remainder != nullptr) *remainder = static_cast<int64_t>(rest);
  return static_cast<int64_t>(quotient);
}

template <typename T>
T Remainder(T dividend, T divisor) {
  T rest = 0;
  Divide(dividend, divisor, &rest);
  return rest;
}

}  // namespace

extern "C" {

uint64_t __udivdi3(uint64_t a, uint64_t b) { return Divide(a, b, nullptr); }
uint64_t __umoddi3(uint64_t a, uint64_t b) { return Remainder(a, b); }
uint64_t __udivmoddi4(uint64_t a, uint64_t b, uint64_t* rest) { return Divide(a, b, rest); }
int64_t __divdi3(int64_t a, int64_t b) { return Divide(a, b, nullptr); }
int64_t __moddi3(int64_t a, int64_t b) { return Remainder(a, b); }
int64_t __divmoddi4(int64_t a, int64_t b, int64_t* rest) { return Divide(a, b, rest); }
}
