// The meter fill: where it ends, how many steps and clicks it takes, its colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/usage_meter.h"
#include "tests/sim_fixture.h"
#include "ui/colours.h"
#include "ui/layout.h"

namespace {

// What one run shows of the fill. With no fill drawn, the end stays -1, the counts 0 and the
// colour empty.
struct Fill {
  int right_end = -1;  // -1: no fill
  size_t steps = 0;
  size_t clicks = 0;
  std::string colour;
};

// The bars drawn from the meter's left end ("bar 30 22 ").
std::vector<std::string> MeterBars(const sim::SimRecord& record) {
  return test::DrawsStartingWith(
      record, "bar " + std::to_string(MeterLeft) + " " + std::to_string(MeterTop) + " ");
}

// A drive of 100 bytes with `used` bytes used shows exactly `used` per cent.
Fill FillFor(const std::string& adapter, int used) {
  const auto record = test::Run("--adapter " + adapter + " --drive C=100," +
                                std::to_string(100 - used) + " --keys Esc");
  Fill fill;
  for (const auto& bar : MeterBars(record)) {
    int x1, y1, x2, y2, colour;
    if (sscanf(bar.c_str(), "bar %d %d %d %d %d", &x1, &y1, &x2, &y2, &colour) != 5) {
      ADD_FAILURE() << "not a bar: " << bar;
      continue;
    }
    if (colour == Green || colour == LightGrey) continue;  // the track and the meter frame's face
    fill.right_end = x2;
    fill.colour = std::to_string(colour);
    ++fill.steps;
  }
  fill.clicks = test::SoundCount(record, "on 680");
  EXPECT_EQ(test::SoundCount(record, "off"), fill.clicks);
  return fill;
}

// Targets are given after the raise by 24. The ends and steps are those actually drawn, on screens
// 640 and 720 pixels wide.
struct Row {
  int used;
  int target_640, end_640, steps_640;
  int target_720, end_720, steps_720;
};

// The target is MeterTarget's; the fill's end and steps show the animation's
// lift of a target below 30 by 24 (a share of 0 still fills to 7, so no step).
TEST(UsageMeter, FillsAsTheTableForBothWidths) {
  const Row rows[] = {
      {0, -17, -1, 0, -17, -1, 0},        {1, -11, 32, 2, -10, 32, 2},
      {2, -5, 38, 5, -3, 40, 6},          {3, 1, 44, 8, 4, 46, 9},
      {4, 7, 50, 11, 11, 54, 13},         {5, 13, 56, 14, 17, 60, 16},
      {6, 20, 62, 17, 24, 66, 19},        {7, 26, 68, 20, 31, 50, 11},
      {8, 32, 50, 11, 38, 56, 14},        {9, 38, 56, 14, 45, 64, 18},
      {10, 44, 62, 17, 52, 70, 21},       {25, 135, 154, 63, 155, 174, 73},
      {50, 288, 306, 139, 328, 346, 159}, {75, 440, 458, 215, 500, 518, 245},
      {100, 592, 608, 290, 672, 688, 330},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MeterTarget(row.used, 609), row.target_640) << row.used;
    EXPECT_EQ(MeterTarget(row.used, 689), row.target_720) << row.used;

    const Fill vga = FillFor("vga", row.used);
    EXPECT_EQ(vga.right_end, row.end_640) << row.used;
    EXPECT_EQ(vga.steps, static_cast<size_t>(row.steps_640)) << row.used;
    EXPECT_EQ(vga.clicks, vga.steps) << row.used;
    const Fill herc = FillFor("herc", row.used);
    EXPECT_EQ(herc.right_end, row.end_720) << row.used;
    EXPECT_EQ(herc.steps, static_cast<size_t>(row.steps_720)) << row.used;
    EXPECT_EQ(herc.clicks, herc.steps) << row.used;
  }
}

// The colour is compared as the number in the draw log, 4 for red and 0 for black. The mono EGA
// counts with the two-colour adapters although it has the colour EGA's size.
TEST(UsageMeter, RedOnSixteenColoursBlackElsewhere) {
  const struct {
    const char* adapter;
    const char* colour;
  } cases[] = {{"vga", "4"}, {"ega", "4"}, {"ega64", "4"}, {"egamono", "0"},
               {"cga", "0"}, {"mcga", "0"}, {"herc", "0"}, {"pc3270", "0"}};
  for (const auto& c : cases) EXPECT_EQ(FillFor(c.adapter, 50).colour, c.colour) << c.adapter;
}

TEST(UsageMeter, ShareAbove100FillsNoFurtherThan100) {
  // The answers change between the queries: the used share comes out at 200.
  const auto record = test::Run("--drive C=100,-100/100,0 --keys Esc");
  const auto bars = MeterBars(record);
  ASSERT_FALSE(bars.empty());
  // The same end and the same 290 steps as the table has for 100 per cent: 30 + 2 * 289 = 608.
  EXPECT_EQ(bars.back(), "bar 30 22 608 34 4");
  EXPECT_EQ(test::SoundCount(record, "on 680"), 290u);
}

TEST(UsageMeter, LastColumnOfTheTrackStaysGreen) {
  const auto record = test::Run("--drive C=100,0 --keys Esc");
  const sim::Screen& screen = record.screens.at(0);
  // Row 28 lies inside the meter, which runs from 22 to 34. Even a full drive stops at column 608
  // and leaves one column of the track.
  EXPECT_EQ(screen.At(608, 28), Red);
  EXPECT_EQ(screen.At(609, 28), Green);
}

// These are the limits at which the shares themselves saturate. Scaling them to the track would
// leave 32 bits, so the target must stay at the limit with its sign kept.
TEST(UsageMeter, ExtremeSharesGiveNoOverflow) {
  EXPECT_EQ(MeterTarget(2147483647, 689), 2147483647);
  EXPECT_EQ(MeterTarget(-2147483647, 689), -2147483647);
}

}  // namespace
