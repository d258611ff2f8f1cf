// The few routines the compiler calls on its own in a freestanding -m16 build.
// The host's libgcc is 32-bit protected-mode code and cannot be linked here.
#include <cstddef>
#include <cstdint>

#include "platform/wide_division.h"

namespace {

// The shared shift-and-subtract division; the core never divides by zero, but
// a zero divisor still gets a defined answer here.
uint64_t Divide(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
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

void* memcpy(void* destination, const void* source, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  while (count-- != 0) *to++ = *from++;
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  if (to < from) {
    while (count-- != 0) *to++ = *from++;
  } else {
    while (count-- != 0) to[count] = from[count];
  }
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  auto* to = static_cast<uint8_t*>(destination);
  while (count-- != 0) *to++ = static_cast<uint8_t>(value);
  return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (; count != 0; --count, ++x, ++y)
    if (*x != *y) return *x - *y;
  return 0;
}

uint64_t __udivdi3(uint64_t a, uint64_t b) { return Divide(a, b, nullptr); }
uint64_t __umoddi3(uint64_t a, uint64_t b) { return Remainder(a, b); }
uint64_t __udivmoddi4(uint64_t a, uint64_t b, uint64_t* rest) { return Divide(a, b, rest); }
int64_t __divdi3(int64_t a, int64_t b) { return Divide(a, b, nullptr); }
int64_t __moddi3(int64_t a, int64_t b) { return Remainder(a, b); }
int64_t __divmoddi4(int64_t a, int64_t b, int64_t* rest) { return Divide(a, b, rest); }

// Objects with destructors register them; a DOS program that ends through
// INT 21h 4Ch never runs them.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
}
