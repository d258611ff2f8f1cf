/*
 * Checks how changed spans are gathered into rectangles to redraw, and how screen columns or rows
 * map to a scaled picture. A ChangedArea is first given its size with Reset, then collects spans,
 * and Take hands out the rectangles and leaves it empty. The second half compares FirstShowing
 * with NearestSource, pixel by pixel, for enlarged, shrunk and equal sizes.
 */
#include "platform/desktop/changed_area.h"

#include <gtest/gtest.h>

#include "platform/desktop/picture.h"

namespace {

using desktop::ChangedArea;
using desktop::ScreenRect;

// Both ends are included: {5, 7, 7} is the single pixel x = 7 in row 5.
struct Span {
  int y, x1, x2;
};

TEST(ChangedArea, RunsOfChangedRowsBecomeRectanglesAsWideAsTheirWidestRow) {
  const struct {
    const char* what;
    std::vector<Span> spans;
    size_t limit;
    // A rectangle is left, top, width, height: rows 10 to 12 with x from 30 to 40 give {30, 10,
    // 11, 3}. With a limit of 3, the runs at rows 0, 100, 102 and 300 are one too many; 100 and
    // 102 lie closest, so they join as {5, 100, 5, 3}.
    std::vector<ScreenRect> want;
  } cases[] = {
      {"nothing", {}, 16, {}},
      {"one pixel", {{5, 7, 7}}, 16, {{7, 5, 1, 1}}},
      {"a bar", {{10, 30, 40}, {11, 30, 40}, {12, 30, 40}}, 16, {{30, 10, 11, 3}}},
      {"rows of different widths join", {{3, 10, 12}, {4, 2, 5}}, 16, {{2, 3, 11, 2}}},
      {"a gap keeps two", {{0, 0, 9}, {2, 0, 9}}, 16, {{0, 0, 10, 1}, {0, 2, 10, 1}}},
      {"the same row twice", {{8, 50, 60}, {8, 10, 20}}, 16, {{10, 8, 51, 1}}},
      {"clipped to the screen", {{-1, 0, 5}, {480, 0, 5}, {0, -20, 700}}, 16, {{0, 0, 640, 1}}},
      {"a span outside every column", {{1, 640, 700}}, 16, {}},
      {"beyond the limit the closest runs join",
       {{0, 0, 0}, {100, 5, 5}, {102, 9, 9}, {300, 1, 1}}, 3,
       {{0, 0, 1, 1}, {5, 100, 5, 3}, {1, 300, 1, 1}}},
      {"a limit of one is the bounding box", {{0, 600, 639}, {479, 0, 3}}, 1, {{0, 0, 640, 480}}},
  };
  for (const auto& c : cases) {
    ChangedArea area;
    area.Reset(640, 480);
    for (const Span& s : c.spans) area.Add(s.y, s.x1, s.x2);
    // Asked before Take, which empties the area. A span wholly off the screen must not count as a
    // change.
    EXPECT_EQ(area.Empty(), c.want.empty()) << c.what;
    EXPECT_EQ(area.Take(c.limit), c.want) << c.what;
    EXPECT_TRUE(area.Empty()) << c.what;
    EXPECT_TRUE(area.Take().empty()) << c.what << ": taken once";
  }
}

TEST(ChangedArea, AllAndANewScreen) {
  ChangedArea area;
  area.Reset(320, 200);
  // The corners are included, so 319 and 199 give a width of 320 and a height of 200.
  area.AddRect(0, 0, 319, 199);
  EXPECT_EQ(area.Take(), (std::vector<ScreenRect>{{0, 0, 320, 200}}));
  area.Add(3, 0, 0);
  area.Reset(640, 480);  // a new mode forgets what the old one changed
  EXPECT_TRUE(area.Empty());
}

// Every picture pixel that shows a screen pixel of a .. b-1 is drawn, and no other.
TEST(FirstShowing, NamesExactlyThePicturePixelsOfAScreenRange) {
  const struct {
    int picture, screen;
  } scales[] = {{640, 640}, {1280, 640}, {2560, 640}, {480, 200}, {960, 350}, {1080, 480},
                {333, 640}, {7, 480}, {1, 1}};
  for (const auto& k : scales) {
    for (int a = 0; a <= k.screen; a += 1 + k.screen / 50) {
      const int first = desktop::FirstShowing(a, k.picture, k.screen);
      ASSERT_GE(first, 0);
      // Equal to the picture's size is allowed: no picture pixel then shows screen pixel a or a
      // later one.
      ASSERT_LE(first, k.picture);
      for (int x = 0; x < k.picture; ++x) {
        // Agreement at each x makes `first` the exact boundary, so the pixels showing a .. b-1 run
        // from FirstShowing(a) to FirstShowing(b) - 1.
        const bool at_or_after = desktop::NearestSource(x, k.picture, k.screen) >= a;
        ASSERT_EQ(at_or_after, x >= first) << k.picture << " from " << k.screen << ", a=" << a << ", x=" << x;
      }
    }
  }
}

}  // namespace
