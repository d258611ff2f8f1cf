// The drive button row and the screen elements it is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/start_graphics.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tests/sim_fixture.h"
#include "ui/colours.h"
#include "ui/drive_row.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/shadow_text.h"

namespace {

using Lines = std::vector<std::string>;

// The labels drawn by a row on a 640x480 screen (the text itself, one pixel up
// from the label's place, not its offset copy), with their style told by the
// text's colour: 15 raised, 0 sunken.
Lines Buttons(const sim::SimRecord& record) {
  const std::string row = " " + std::to_string(479 - DriveRowAboveBottom - 1) + " ";
  Lines buttons;
  for (const auto& text : test::DrawsStartingWith(record, "text "))
    if (text.find(row) != std::string::npos) buttons.push_back(text);
  return buttons;
}

TEST(DriveRow, OneDisketteDriveAndDrivesACD) {
  char current = 0;
  const auto record = test::RunRoutine(
      "--equipment 0x0001 --drive A=notready --drive C=100,50 --drive D=100,50", [&] {
        StartGraphics();
        DrawDriveRow('c');
        current = CurrentDirectory()[0];
      });
  // Raised A: and C:, then C: sunken, then raised D:; B: is passed over, E: to Z: fail.
  EXPECT_EQ(Buttons(record), (Lines{"text 49 413 15 \"A:\"", "text 89 413 15 \"C:\"",
                                    "text 89 413 0 \"C:\"", "text 109 413 15 \"D:\""}));
  Lines tried;
  for (const auto& line : record.dos)
    if (line.rfind("chdir", 0) == 0) tried.push_back(line);
  ASSERT_EQ(tried.size(), 26u);  // 25 letters, C: twice
  EXPECT_EQ(tried[0], "chdir A: -> 0");
  EXPECT_EQ(tried[1], "chdir C: -> 0");
  EXPECT_EQ(tried[4], "chdir E: -> 15");
  EXPECT_EQ(tried.back(), "chdir Z: -> 15");
  EXPECT_EQ(current, 'D');
  // Button squares: A: from (43, 409) to (63, 429).
  const sim::Screen& screen = *record.last_graphics;
  EXPECT_EQ(screen.At(43, 409), Black);
  EXPECT_EQ(screen.At(63, 429), Black);
  EXPECT_EQ(screen.At(70, 414), Black);  // nothing at B:'s place
}

TEST(DriveRow, WhichLetterIsSunken) {
  // The raised buttons are listed too: a row that drew nothing sinks no letter either.
  const struct {
    const char* equipment;
    char letter;
    const char* sunken;  // "" for none
    const char* raised;
  } cases[] = {
      {"0x0000", 'c', "C:", "A:B:C:"}, {"0x0000", 'C', "C:", "A:B:C:"},
      {"0x0000", 'b', "B:", "A:B:C:"}, {"0x0001", 'b', "", "A:C:"},
      {"0x0041", 'B', "B:", "A:B:C:"}, {"0x0000", 'x', "", "A:B:C:"},
      {"0x0000", '@', "", "A:B:C:"},   {"0x0000", '3', "", "A:B:C:"},
      {"0x0000", '\xC3', "", "A:B:C:"},
  };
  for (const auto& c : cases) {
    const auto record = test::RunRoutine(std::string("--equipment ") + c.equipment +
                                             " --drive A=notready --drive B=notready --drive C=1,1",
                                         [&] {
                                           StartGraphics();
                                           DrawDriveRow(c.letter);
                                         });
    std::string sunken, raised;
    for (const auto& b : Buttons(record))
      (b.find(" 0 \"") != std::string::npos ? sunken : raised) += b.substr(b.size() - 3, 2);
    EXPECT_EQ(sunken, c.sunken) << c.equipment << " " << c.letter;
    EXPECT_EQ(raised, c.raised) << c.equipment << " " << c.letter;
  }
}

TEST(DriveRow, RowEndsWithZAndNothingRightOf563) {
  std::string drives;
  for (char c = 'A'; c <= 'Z'; ++c) drives += std::string(" --drive ") + c + "=1,1";
  const auto record = test::RunRoutine(drives, [] {
    StartGraphics();
    DrawDriveRow('z');
  });
  const sim::Screen& screen = *record.last_graphics;
  EXPECT_EQ(screen.At(563, 429), Black);  // Z:'s outline
  for (int y = 0; y < screen.height; ++y)
    for (int x = 564; x < screen.width; ++x) ASSERT_EQ(screen.At(x, y), Black) << x << "," << y;
}

TEST(Panel, BevelsAndFaceByStyle) {
  // On a 16-colour screen: black outline, highlight and shadow by style, grey face.
  for (PanelStyle style : {Raised, Sunken, PanelStyle{7}}) {
    const auto record = test::RunRoutine("", [&] {
      StartGraphics();
      DrawPanel(100, 100, 20, 10, style);
    });
    const sim::Screen& s = *record.last_graphics;
    const uint8_t light = style == Sunken ? Black : White;
    const uint8_t dark = style == Sunken ? White : Black;
    EXPECT_EQ(s.At(100, 100), Black);
    EXPECT_EQ(s.At(110, 101), light);  // top bevel
    EXPECT_EQ(s.At(102, 105), light);  // left bevel
    EXPECT_EQ(s.At(110, 109), dark);   // bottom bevel
    EXPECT_EQ(s.At(118, 105), dark);   // right bevel
    EXPECT_EQ(s.At(119, 101), dark);   // the shadow lies on top at the corners
    EXPECT_EQ(s.At(103, 105), Black);      // inner outline
    EXPECT_EQ(s.At(110, 105), LightGrey);  // face
    EXPECT_EQ(s.At(121, 105), Black);      // nothing outside
  }
}

TEST(Panel, WholeScreenPanelHasItsOutlineOnTheBorder) {
  const auto record = test::RunRoutine("", [] {
    StartGraphics();
    DrawPanel(0, 0, GetMaxX(), GetMaxY(), Raised);
  });
  const sim::Screen& s = *record.last_graphics;
  EXPECT_EQ(s.At(639, 479), Black);
  EXPECT_EQ(s.At(320, 1), White);
  EXPECT_EQ(s.At(638, 240), Black);
  EXPECT_EQ(s.At(320, 240), LightGrey);
}

TEST(ShadowText, CopyOnlyOnSixteenColours) {
  const auto vga = test::RunRoutine("", [] {
    StartGraphics();
    ShadowText(50, 60, Str("Hi"), Raised);
    ShadowText(50, 80, Str("Hi"), Sunken);
  });
  EXPECT_EQ(test::DrawsStartingWith(vga, "text "),
            (Lines{"text 50 60 0 \"Hi\"", "text 49 59 15 \"Hi\"", "text 50 80 15 \"Hi\"",
                   "text 49 79 0 \"Hi\""}));
  const auto cga = test::RunRoutine("--adapter cga", [] {
    StartGraphics();
    DrawPanel(0, 0, 100, 100, Raised);
    ShadowText(50, 60, Str("Hi"), Raised);
  });
  EXPECT_EQ(test::DrawsStartingWith(cga, "text "), (Lines{"text 49 59 0 \"Hi\""}));
}

}  // namespace
