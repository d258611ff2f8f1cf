#include "app/shares.h"

#include "app/nearest.h"

namespace {
constexpr uint32_t Hundred = 100;
}

int32_t UsedShare(int64_t size_bytes, int64_t free_bytes) {
  if (size_bytes == 0) return 0;
  // 100 - 100 f / s is exactly 100 (s - f) / s; s - f needs 65 bits, so it is
  // carried as a sign and a magnitude.
  const bool difference_negative = size_bytes < free_bytes;
  const uint64_t difference = difference_negative
                                  ? static_cast<uint64_t>(free_bytes) - static_cast<uint64_t>(size_bytes)
                                  : static_cast<uint64_t>(size_bytes) - static_cast<uint64_t>(free_bytes);
  return NearestQuotient(difference_negative != (size_bytes < 0), difference, Hundred,
                         Magnitude(size_bytes));
}

int32_t FreeShare(int64_t size_bytes, int64_t free_bytes) {
  if (size_bytes == 0) return 100;
  return NearestQuotient((free_bytes < 0) != (size_bytes < 0), Magnitude(free_bytes), Hundred,
                         Magnitude(size_bytes));
}
