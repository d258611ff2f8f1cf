/*
 * Tests the used and free shares of a drive in whole per cent. Each share is rounded by itself,
 * half away from zero, so the two need not add up to 100. The table covers ordinary drives, sizes
 * of zero or below, free space outside the size, and values at the limits of 64 bits.
 */
#include "app/shares.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The shares are signed and wider than 0 to 100 because free space may be negative or exceed the
// size: 150 free of 100 gives -50 used and 150 free.
struct Case {
  const char* name;
  int64_t size;
  int64_t free;
  int32_t used_percent;
  int32_t free_percent;
};

TEST(Shares, WholePercentRoundedHalfAwayFromZero) {
  const Case cases[] = {
      {"empty", 1000, 1000, 0, 100},
      {"full", 1000, 0, 100, 0},
      {"half", 1000, 500, 50, 50},
      {"three_eighths_free_rounds_both_up", 8000, 3000, 63, 38},
      {"diskette", 1457664, 532480, 63, 37},
      {"just_below_half", 1000, 495, 51, 50},
      {"one_cluster_in_forty", 40, 1, 98, 3},
      {"cannot_be_read", -1, -1, 0, 100},
      {"size_zero_counts_as_empty", 0, 0, 0, 100},
      {"size_zero_with_free", 0, 123, 0, 100},
      {"free_above_size", 100, 150, -50, 150},
      {"free_negative", 100, -50, 150, -50},
      {"small_negative_half", 200, 201, -1, 101},  // -0.5 goes away from zero
      {"extremes_int64", INT64_MAX, INT64_MAX, 0, 100},
      {"extremes_int64_min_size", INT64_MIN, INT64_MIN, 0, 100},
      {"difference_needs_65_bits", INT64_MAX, INT64_MIN, 200, -100},
      {"huge_ratio_saturates", 1, INT64_MAX, -2147483647, 2147483647},
      {"terabytes", 4000000000000, 1000000000000, 75, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsedShare(c.size, c.free), c.used_percent) << c.name;
    EXPECT_EQ(FreeShare(c.size, c.free), c.free_percent) << c.name;
  }
}

TEST(Shares, AddUpTo100UnlessTheFreeShareIsAtAHalf) {
  // One step is a tenth of a per cent. At 495 free the shares are 49.5 and 50.5, which round to 50
  // and 51 and make 101; this happens wherever the last digit is 5.
  for (int64_t free = 0; free <= 1000; ++free) {
    const int32_t sum = UsedShare(1000, free) + FreeShare(1000, free);
    EXPECT_EQ(sum, free % 10 == 5 ? 101 : 100) << free;
  }
}

}  // namespace
