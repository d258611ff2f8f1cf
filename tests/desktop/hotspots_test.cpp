#include "platform/desktop/hotspots.h"

#include <gtest/gtest.h>

TEST(Hotspots, AClickFindsTheSquareWithBothCornersIncludedAndNothingBeside) {
  desktop::Hotspots spots;
  spots.Declare({83, 409, 103, 429, 'C'});
  // Both squares contain column 103; the clicks below stay off it.
  spots.Declare({103, 409, 123, 429, 'D'});
  EXPECT_EQ(spots.KeyAt(83, 409), 'C');
  EXPECT_EQ(spots.KeyAt(102, 429), 'C');
  EXPECT_EQ(spots.KeyAt(123, 429), 'D');
  EXPECT_FALSE(spots.KeyAt(82, 420));
  EXPECT_FALSE(spots.KeyAt(90, 430));
  spots.Declare({0, 0, 5, 5, 'C'});  // redeclared: the old square no longer counts
  EXPECT_FALSE(spots.KeyAt(90, 420));
  spots.Forget();
  EXPECT_FALSE(spots.KeyAt(110, 420));
}

// The list holds one button a drive letter, each found in the order declared.
TEST(Hotspots, EveryDriveLetterHasItsButton) {
  desktop::Hotspots spots;
  for (int i = 0; i < 26; ++i) spots.Declare({i * 20, 0, i * 20 + 19, 19, static_cast<uint8_t>('A' + i)});
  for (int i = 0; i < 26; ++i) EXPECT_EQ(spots.KeyAt(i * 20 + 10, 10), 'A' + i);
  EXPECT_TRUE(spots.Has('Z'));
  char order[27] = {};
  int n = 0;
  for (const desktop::Hotspot& s : spots) order[n++] = static_cast<char>(s.key);
  EXPECT_STREQ(order, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}
