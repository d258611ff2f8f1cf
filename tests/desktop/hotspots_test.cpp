/*
 * Checks that a click is matched to the key of the declared square under it, and that redeclaring
 * or forgetting squares takes effect.
 */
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
