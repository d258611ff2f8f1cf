#include "platform/desktop/picture.h"

#include <gtest/gtest.h>

namespace {

TEST(Picture, LargestFourByThreeCentred) {
  const struct {
    int w, h, x, y, pw, ph;
  } cases[] = {
      {640, 480, 0, 0, 640, 480}, {1920, 1080, 240, 0, 1440, 1080},
      {800, 1000, 0, 200, 800, 600}, {720, 540, 0, 0, 720, 540}, {0, 100, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const desktop::PictureRect r = desktop::FitPicture(c.w, c.h);
    EXPECT_EQ(r.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.ph) << c.w << "x" << c.h;
  }
}

TEST(Picture, NearestSourceIsIdentityAtOneToOneAndCoversEveryRowWhenStretched) {
  for (int x = 0; x < 640; ++x) EXPECT_EQ(desktop::NearestSource(x, 640, 640), x);
  // 200 rows on 480: each row shows two or three times, in order, none left out.
  int last = -1;
  for (int y = 0; y < 480; ++y) {
    const int row = desktop::NearestSource(y, 480, 200);
    EXPECT_TRUE(row == last || row == last + 1) << y;
    last = row;
  }
  EXPECT_EQ(last, 199);
}

}  // namespace
