// Whole screens, pixel for pixel, against PNGs that a person has looked at.
// Rebuild them with VOLGAUGE_UPDATE_GOLDEN=1 after a deliberate change.
#include <gtest/gtest.h>

#include <string>

#include "tests/sim_fixture.h"

namespace {

// A diskette drive A: (empty), a hard disk C: with figures, and a missing D:;
// one diskette drive, so B: is passed over.
constexpr const char* Pc = "--equipment 0x0001 --drive A=notready --drive C=42991616,12156928 "
                           "--drive D=notready ";

struct Golden {
  const char* name;
  const char* arguments;
  size_t screen;  // which key read's screen, from 0
};

TEST(GoldenScreens, MatchPixelForPixel) {
  const Golden goldens[] = {
      {"vga-figures", "--adapter vga --keys Esc", 0},
      {"ega-figures", "--adapter ega --keys Esc", 0},
      {"ega64-figures", "--adapter ega64 --keys Esc", 0},
      {"egamono-figures", "--adapter egamono --keys Esc", 0},
      {"cga-figures", "--adapter cga --keys Esc", 0},
      {"mcga-figures", "--adapter mcga --keys Esc", 0},
      {"herc-figures", "--adapter herc --keys Esc", 0},
      {"pc3270-figures", "--adapter pc3270 --keys Esc", 0},
      // The missing drive: message, no fill, side labels erased, the row drawn again.
      {"vga-missing-disk", "--adapter vga --keys \"d Esc\"", 1},
      {"herc-missing-disk", "--adapter herc --keys \"d Esc\"", 1},
      // With the documentation file on the PATH, no notice.
      {"vga-documented", "--adapter vga --file C:\\DOC\\VOLGAUGE.DOC --env PATH=C:\\DOC --keys Esc", 0},
  };
  for (const Golden& golden : goldens) {
    const auto record = test::Run(std::string(Pc) + golden.arguments);
    ASSERT_GT(record.screens.size(), golden.screen) << golden.name;
    EXPECT_EQ(test::CompareWithGolden(record.screens[golden.screen], golden.name), "");
  }
}

}  // namespace
