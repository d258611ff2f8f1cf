// Clicks on the drive buttons through the simulated PC: the squares the row
// declares, what a click inside one does, and that a click anywhere else does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/start_graphics.h"
#include "platform/graphics.h"
#include "tests/sim_fixture.h"
#include "ui/drive_row.h"

namespace {

using Lines = std::vector<std::string>;

// A diskette drive A: and one flagged (so B: is passed over), C: and D:; the
// first pass shows D:. On VGA the row's labels stand on y = 414.
constexpr const char* Pc = "--equipment 0x0001 --drive A=notready --drive C=1000,250 "
                           "--drive D=1000,500 ";
constexpr int16_t VgaMaxY = 479;

std::string Click(int x, int y) { return "click:" + std::to_string(x) + "," + std::to_string(y); }

// The drive label of every pass, in order.
std::string PassLabels(const sim::SimRecord& record) {
  std::string labels;
  for (const PassShown& pass : record.passes) labels += pass.label;
  return labels;
}

size_t TimelineCount(const sim::SimRecord& record, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(
      record.timeline.begin(), record.timeline.end(),
      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(DriveClick, HotspotsAreExactlyTheDrawnSquares) {
  // On a green screen every pixel of a drawn button differs from green, and the
  // ring just outside each declared square stays green unless another button is there.
  const auto record = test::RunRoutine(Pc, [] {
    StartGraphics();
    SetFillStyle(SolidFill, 2);
    Bar(0, 0, GetMaxX(), GetMaxY());
    DrawDriveRow('c');
  });
  const std::vector<std::pair<char, int16_t>> drawn = {{'A', 1}, {'C', 3}, {'D', 4}};
  ASSERT_EQ(record.hotspots.size(), drawn.size());
  const sim::Screen& screen = *record.last_graphics;
  auto inside_any = [&](int x, int y) {
    for (const auto& s : record.hotspots)
      if (x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return true;
    return false;
  };
  for (size_t i = 0; i < drawn.size(); ++i) {
    const sim::SimHotspot& spot = record.hotspots[i];
    const ButtonSquare square = DriveButtonSquare(drawn[i].second, VgaMaxY);
    EXPECT_EQ(spot.key, drawn[i].first);
    EXPECT_EQ(spot.left, square.left) << drawn[i].first;
    EXPECT_EQ(spot.top, square.top) << drawn[i].first;
    EXPECT_EQ(spot.right, square.right) << drawn[i].first;
    EXPECT_EQ(spot.bottom, square.bottom) << drawn[i].first;
    for (int y = spot.top; y <= spot.bottom; ++y)
      for (int x = spot.left; x <= spot.right; ++x)
        ASSERT_NE(screen.At(x, y), 2) << drawn[i].first << " at " << x << "," << y;
    for (int y = spot.top - 1; y <= spot.bottom + 1; ++y)
      for (int x = spot.left - 1; x <= spot.right + 1; ++x)
        if (!inside_any(x, y)) {
          ASSERT_EQ(screen.At(x, y), 2) << x << "," << y;
        }
  }
}

TEST(DriveClick, ClickInsideAButtonShowsItsDrive) {
  // Every corner of C:'s square and its middle; the first pass is D:'s.
  const ButtonSquare c = DriveButtonSquare(3, VgaMaxY);
  const struct {
    int x, y;
  } points[] = {{c.left, c.top},
                {c.right, c.top},
                {c.left, c.bottom},
                {c.right, c.bottom},
                {(c.left + c.right) / 2, (c.top + c.bottom) / 2}};
  for (const auto& p : points) {
    const auto record =
        test::Run(std::string(Pc) + "--keys \"" + Click(p.x, p.y) + " Esc\" -- d");
    EXPECT_EQ(PassLabels(record), "DC") << p.x << "," << p.y;
    EXPECT_EQ(record.exit_code, 0);
    ASSERT_EQ(record.screens.size(), 2u);
    // The same screen as the letter would give.
    const auto typed = test::Run(std::string(Pc) + "--keys \"c Esc\" -- d");
    EXPECT_EQ(record.screens[1].pixels, typed.screens[1].pixels) << p.x << "," << p.y;
  }
}

TEST(DriveClick, EveryAdaptersRowIsClickable) {
  // The row stands at its own height on each screen; a click on C:'s square
  // one pixel inside its bottom right corner shows C:.
  const struct {
    const char* adapter;
    int16_t max_y;
  } cases[] = {{"cga", 199},     {"att", 199},  {"mcga", 479}, {"ega", 349},   {"ega64", 199},
               {"egamono", 349}, {"vga", 479},  {"herc", 347}, {"pc3270", 349}};
  for (const auto& c : cases) {
    const ButtonSquare square = DriveButtonSquare(3, c.max_y);
    const auto record = test::Run(std::string(Pc) + "--adapter " + c.adapter + " --keys \"" +
                                  Click(square.right - 1, square.bottom - 1) + " Esc\" -- d");
    EXPECT_EQ(PassLabels(record), "DC") << c.adapter;
  }
}

TEST(DriveClick, ClickBesideEveryButtonChangesNothing) {
  // One pixel outside the row all around it, and every place of the row where
  // no button is drawn (B: passed over, E: to Z: not accepted by DOS).
  const int16_t first_left = DriveButtonSquare(1, VgaMaxY).left;
  const ButtonSquare last = DriveButtonSquare(26, VgaMaxY);
  std::vector<std::pair<int, int>> points;
  for (int x = first_left - 1; x <= last.right + 1; ++x) {
    points.emplace_back(x, last.top - 1);
    points.emplace_back(x, last.bottom + 1);
  }
  for (int y = last.top; y <= last.bottom; ++y) {
    points.emplace_back(first_left - 1, y);
    points.emplace_back(last.right + 1, y);
  }
  const ButtonSquare a = DriveButtonSquare(1, VgaMaxY), b = DriveButtonSquare(2, VgaMaxY);
  const ButtonSquare d = DriveButtonSquare(4, VgaMaxY);
  for (int y = last.top; y <= last.bottom; ++y) {
    for (int x = a.right + 1; x < b.right; ++x) points.emplace_back(x, y);
    for (int x = d.right + 1; x <= last.right; ++x) points.emplace_back(x, y);
  }
  std::string keys;
  for (const auto& [x, y] : points) keys += Click(x, y) + " ";
  const auto record = test::Run(std::string(Pc) + "--keys \"" + keys + "Esc\" -- d");
  EXPECT_EQ(PassLabels(record), "D");
  EXPECT_EQ(record.screens.size(), 1u);
  EXPECT_EQ(record.exit_code, 0);
  EXPECT_EQ(TimelineCount(record, "key click "), points.size());
  for (const auto& line : record.timeline)
    if (line.rfind("key click ", 0) == 0) {
      ASSERT_EQ(line.substr(line.size() - 7), " missed") << line;
    }
}

TEST(DriveClick, ClickWhereADriveWasBeforeItWentDoesNothing) {
  // D: is taken away while the first pass waits: the next pass draws no D:,
  // so a click on its old square is passed over and Esc is read.
  const ButtonSquare d = DriveButtonSquare(4, VgaMaxY);
  const std::string click = Click(d.left + 10, d.top + 10);
  const auto gone = test::Run(std::string(Pc) + "--unplug D=1 --keys \"c " + click + " Esc\"");
  EXPECT_EQ(PassLabels(gone), "CC");
  EXPECT_EQ(gone.screens.size(), 2u);
  EXPECT_EQ(TimelineCount(gone, "key click " + click.substr(6) + " missed"), 1u);
  EXPECT_EQ(gone.exit_code, 0);
  // While D: is there, the same keys show it.
  const auto there = test::Run(std::string(Pc) + "--keys \"c " + click + " Esc\"");
  EXPECT_EQ(PassLabels(there), "CCD");
}

TEST(DriveClick, ClicksBeforeTheKeysRunOutAreNotKeys) {
  // A click that hits nothing is no key: the keys run out at the same read.
  const auto record = test::Run(std::string(Pc) + "--keys \"click:0,0 click:639,479\"");
  EXPECT_TRUE(record.keys_ran_out);
  EXPECT_EQ(record.key_reads, 1u);
  EXPECT_EQ(PassLabels(record), "C");
}

}  // namespace
