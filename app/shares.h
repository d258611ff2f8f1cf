#pragma once
#include <cstdint>

// The used and free shares of a drive in whole per cent, rounded to nearest
// with halves away from zero: nearest(100 - free / size * 100) and
// nearest(free / size * 100). A size of 0 has no share: it counts as an empty
// drive, 0 used and 100 free.
int32_t UsedShare(int64_t size_bytes, int64_t free_bytes);
int32_t FreeShare(int64_t size_bytes, int64_t free_bytes);
