#pragma once
#include <cstdint>

#include "platform/wide_division.h"

// nearest(±magnitude × factor ÷ divisor): the integer nearest to the exact
// quotient, a value exactly halfway going away from zero, saturated to the
// signed 32-bit range. `divisor` must not be 0. Exact for every 64-bit input,
// with no floating point and no overflow.
int32_t NearestQuotient(bool negative, uint64_t magnitude, uint32_t factor, uint64_t divisor);

// Magnitude() of a signed 64-bit value comes from platform/wide_division.h.
