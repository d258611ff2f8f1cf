// The figures of one pass: which query each comes from, where they are drawn,
// and the missing-disk path.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "tests/sim_fixture.h"
#include "ui/colours.h"
#include "ui/layout.h"

namespace {

using Lines = std::vector<std::string>;

// The raised captions in the centre panel and the sunken side labels, as the
// draw log has them (the text itself, drawn one pixel up and left).
Lines FigureTexts(const sim::SimRecord& record) {
  Lines lines;
  for (const auto& line : record.draws)
    if (line.rfind("text 238 ", 0) == 0 || line.rfind("text -1 49 ", 0) == 0 ||
        line.rfind("text 468 49 ", 0) == 0)
      lines.push_back(line);
  return lines;
}

TEST(DiskStatistics, SixQueriesEachPairFeedingItsOwnFigure) {
  // Used share from the first pair, free share from the second, bytes from the third.
  const auto record = test::Run("--drive C=1000,250/8000,3000/1457664,532480 --keys Esc");
  Lines disk;
  for (const auto& q : record.dos)
    if (q.rfind("size", 0) == 0 || q.rfind("free", 0) == 0) disk.push_back(q);
  EXPECT_EQ(disk, (Lines{"size 3 -> 1000", "free 3 -> 250", "size 3 -> 8000", "free 3 -> 3000",
                         "size 3 -> 1457664", "free 3 -> 532480"}));
  EXPECT_EQ(FigureTexts(record),
            (Lines{"text 238 198 15 \"   1,457,664 Disk Size.\"",
                   "text 238 218 15 \"     925,184 bytes used.\"",
                   "text 238 238 15 \"     532,480 bytes free.\"",
                   "text -1 49 0 \"          75% used.\"",
                   "text 468 49 0 \"          38% free.\""}));
}

TEST(DiskStatistics, PositionsFollowTheScreenSize) {
  const auto record = test::Run("--adapter herc --drive C=100,50 --keys Esc");
  // Herc: GetMaxX 719, GetMaxY 347; the text lands one pixel up and left.
  const auto texts = test::DrawsStartingWith(record, "text 278 ");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].substr(0, 13), "text 278 132 ");
  EXPECT_EQ(test::DrawsStartingWith(record, "text 548 49 ").size(), 1u);  // MeterRight - 141
}

TEST(DiskStatistics, BigAmountsAndAZeroSizedDriveAreShown) {
  const auto big = test::DrawnTexts(test::Run("--drive C=2147450880,1073725440 --keys Esc"));
  EXPECT_NE(std::find(big.begin(), big.end(), "2,147,450,880 Disk Size."), big.end());
  // Beyond 32 bits: a drive of several terabytes is shown with its true figures.
  const auto huge = test::DrawnTexts(test::Run("--drive C=4000000000000,1000000000000 --keys Esc"));
  EXPECT_NE(std::find(huge.begin(), huge.end(), "4,000,000,000,000 Disk Size."), huge.end());
  EXPECT_NE(std::find(huge.begin(), huge.end(), "          75% used."), huge.end());

  const auto zero = test::Run("--drive C=0,0 --keys Esc");
  const auto texts = test::DrawnTexts(zero);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "           0 Disk Size."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "           0% used."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "         100% free."), texts.end());
  EXPECT_EQ(test::SoundCount(zero, "on 680"), 0u);
}

TEST(DiskStatistics, FiguresTooLongForThePanelAreCutAtItsFace) {
  // Exabytes, and the most a drive can answer: beside the centre panel the
  // screen is as with a small drive of the same shares, so nothing drawn
  // there outlives the pass.
  struct Case {
    const char* drive;
    const char* same_shares;
  };
  const Case cases[] = {{"9223372036854775807,0", "1000,0"},
                        {"9223372036854775807,9223372036854775807", "1000,1000"},
                        {"9223372036854775807,1", "1000,0"},
                        {"1000000000000000000,1", "1000,0"}};
  for (const char* adapter : {"vga", "herc", "cga"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(adapter) + " D=" + c.drive);
      auto run = [&](const char* d) {
        return test::Run(std::string("--adapter ") + adapter + " --drive C=1000,500 --drive D=" + d +
                         " --keys \"d c Esc\"");
      };
      const auto record = run(c.drive);
      const auto small = run(c.same_shares);
      ASSERT_EQ(record.screens.size(), 3u);
      const sim::Screen& extreme = record.screens[1];
      const ScreenPoint panel = ResultPanelAt(static_cast<int16_t>(extreme.width - 1),
                                              static_cast<int16_t>(extreme.height - 1));
      int beside = 0;
      for (int y = 0; y < extreme.height; ++y)
        for (int x = 0; x < extreme.width; ++x)
          if ((x < panel.x || x > panel.x + ResultPanelWidth || y < panel.y ||
               y > panel.y + ResultPanelHeight) &&
              extreme.At(x, y) != small.screens[1].At(x, y))
            ++beside;
      EXPECT_EQ(beside, 0);
      EXPECT_EQ(record.screens[2].pixels, record.screens[0].pixels);
    }
  }
  // The digits stay whole; the words after them are cut first.
  const auto texts = test::DrawnTexts(test::Run("--drive C=9223372036854775807,0 --keys Esc"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "9,223,372,036,854,775,807 bytes"), texts.end());
  // Fifteen digits still fit whole.
  const auto fit = test::DrawnTexts(test::Run("--drive C=999999999999999,0 --keys Esc"));
  EXPECT_NE(std::find(fit.begin(), fit.end(), "999,999,999,999,999 bytes used."), fit.end());
}

TEST(DiskStatistics, MissingDiskShowsMessageBeepsAndRedrawsTheRow) {
  const auto record = test::Run("--drive C=1000,500 --drive D=notready --keys \"d Esc\"");
  const auto texts = test::DrawnTexts(record);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Unformatted... or Missing Disk."), texts.end());
  // No side label for D: only C:'s pass drew percentages.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "          50% used."), 2);
  // The beep exactly, once, and no click after it.
  const std::vector<std::string> beep = {"on 140", "delay 40", "off", "delay 20",
                                         "on 280", "delay 40", "off"};
  ASSERT_GE(record.sound.size(), beep.size());
  EXPECT_EQ(std::vector<std::string>(record.sound.end() - 7, record.sound.end()), beep);
  EXPECT_EQ(test::SoundCount(record, "on 140"), 1u);
  // The row is drawn three times: C:'s pass, D:'s pass head and D:'s error path.
  size_t selections_of_a = 0;
  for (const auto& q : record.dos) selections_of_a += q.rfind("chdir A: ", 0) == 0;
  EXPECT_EQ(selections_of_a, 3u);
  // The side labels stay erased and the track stays green.
  const sim::Screen& screen = record.screens.at(1);
  EXPECT_EQ(screen.At(MeterLeft + 1, 28), Green);
  for (int x = UsedLabelEraseLeft; x <= UsedLabelEraseRight; ++x)
    EXPECT_EQ(screen.At(x, SideLabelTextY), LightGrey) << x;
}

TEST(DiskStatistics, AtSignShowsTheLastDriveOfTheRow) {
  const auto record = test::Run("--drive C=1000,500 --drive D=4000,1000 --keys \"@ Esc\"");
  const auto texts = test::DrawnTexts(record);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "@:"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "       4,000 Disk Size."), texts.end());
  EXPECT_NE(std::find(record.dos.begin(), record.dos.end(), "size 0 -> 4000"), record.dos.end());
}

TEST(DiskStatistics, DriveByteIsTheLowEightBitsOfTheDriveNumber) {
  // Code 0xC3 gives drive number 131, whose low byte is 131: no drive.
  const auto record = test::Run("--drive C=1000,500 --keys \"0xC3 Esc\"");
  EXPECT_NE(std::find(record.dos.begin(), record.dos.end(), "size 131 -> -1"), record.dos.end());
  // A digit gives a negative drive number: "1" is -15, low byte 241.
  const auto digit = test::Run("--drive C=1000,500 --keys \"1 Esc\"");
  EXPECT_NE(std::find(digit.dos.begin(), digit.dos.end(), "size 241 -> -1"), digit.dos.end());
}

}  // namespace
