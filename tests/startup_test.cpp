// Starting graphics: the failure lines and exit codes, and what is (not) done after them.
#include <gtest/gtest.h>

#include <string>

#include "tests/sim_fixture.h"

namespace {

// No case names an adapter, so a damaged image stops the start by itself, even one that belongs to
// other hardware. The word before the colon tells which image it was.
TEST(Startup, DamagedImageGivesItsWordAndExitCode1WithNothingDrawn) {
  const struct {
    const char* image;
    const char* line;
  } cases[] = {
      {"cga", "CGA:Invalid device driver file ()\r\n"},
      {"egavga", "EGA/VGA:Invalid device driver file ()\r\n"},
      {"herc", "Herc:Invalid device driver file ()\r\n"},
      {"att", "AT&T:Invalid device driver file ()\r\n"},
      {"pc3270", "PC 3270:Invalid device driver file ()\r\n"},
      {"small", "Small:Invalid font file ()\r\n"},
  };
  for (const auto& c : cases) {
    // A readable drive and a key are supplied, so the empty DOS log below means that the program
    // stopped before asking, not that there was nothing to ask.
    const auto record = test::Run(std::string("--damage ") + c.image + " --drive C=100,50 --keys Esc");
    EXPECT_EQ(record.console, c.line) << c.image;
    EXPECT_EQ(record.exit_code, 1) << c.image;
    EXPECT_FALSE(record.last_graphics.has_value()) << c.image;
    EXPECT_TRUE(record.draws.empty()) << c.image;
    EXPECT_TRUE(record.dos.empty()) << c.image;
  }
}

TEST(Startup, DamageDoesNotOutliveTheRun) {
  // Only the effect on later runs matters, so the record is dropped. The damaged run has to come
  // first, in the same process, for anything left over to show in the second.
  test::Run("--damage egavga --keys Esc");
  EXPECT_EQ(test::Run("--drive C=100,50 --keys Esc").exit_code, 0);
}

TEST(Startup, NoAdapterGivesGraphicsErrorLineAndTouchesNoDrive) {
  const auto record = test::Run("--adapter none --cwd C:\\UTIL --drive C=100,50 --keys Esc");
  EXPECT_EQ(record.console, "Graphics Error:  Graphics hardware not detected\r\n");
  EXPECT_EQ(record.exit_code, 1);
  EXPECT_TRUE(record.dos.empty());
  // The folder is still the one given by --cwd: with no DOS call made, there was nothing to
  // restore.
  EXPECT_EQ(record.final_dir, "C:\\UTIL");
  EXPECT_FALSE(record.last_graphics.has_value());
}

// Three drives, one of them not ready, give the program a reason to move about before Esc.
// Afterwards the drive and folder must be those it was started in.
TEST(Startup, EscOnTheFirstKeyLeavesGraphicsAndRestoresTheStart) {
  const auto record = test::Run(
      "--cwd C:\\UTIL\\BIN --drive C=100,50 --drive D=100,50 --drive E=notready --keys Esc");
  EXPECT_EQ(record.exit_code, 0);
  EXPECT_TRUE(record.graphics_left);
  EXPECT_EQ(record.console, "");
  EXPECT_EQ(record.final_drive, 'C');
  EXPECT_EQ(record.final_dir, "C:\\UTIL\\BIN");
  // The starting folder is asked for before any other DOS call, since a later answer could already
  // be a changed folder. Going back to it is the last call of all.
  EXPECT_EQ(record.dos.front(), "getdir -> C:\\UTIL\\BIN");
  EXPECT_EQ(record.dos.back(), "chdir C:\\UTIL\\BIN -> 0");
}

// Size alone does not tell the modes apart: mcga and vga are both 640 by 480, ega and egamono both
// 640 by 350, so the layout is checked too. The ega64 case falls back to 200 lines, where ega has
// 350.
TEST(Startup, DetectionPicksEachAdaptersMode) {
  const struct {
    const char* adapter;
    int width, height;
    VideoLayout layout;
  } cases[] = {
      {"cga", 640, 200, VideoLayout::Cga640x200},     {"att", 640, 200, VideoLayout::Cga640x200},
      {"mcga", 640, 480, VideoLayout::Mcga640x480},   {"ega", 640, 350, VideoLayout::Ega640x350},
      {"ega64", 640, 200, VideoLayout::Ega640x200},   {"egamono", 640, 350, VideoLayout::EgaMono640x350},
      {"vga", 640, 480, VideoLayout::Vga640x480},     {"herc", 720, 348, VideoLayout::Herc720x348},
      {"pc3270", 720, 350, VideoLayout::Pc3270_720x350},
  };
  for (const auto& c : cases) {
    const auto record = test::Run(std::string("--adapter ") + c.adapter + " --keys Esc");
    // Must hold before screens[0] is read below. Esc as the only key gives exactly one screen.
    ASSERT_EQ(record.screens.size(), 1u) << c.adapter;
    EXPECT_EQ(record.screens[0].width, c.width) << c.adapter;
    EXPECT_EQ(record.screens[0].height, c.height) << c.adapter;
    EXPECT_EQ(record.screens[0].layout, c.layout) << c.adapter;
  }
}

}  // namespace
