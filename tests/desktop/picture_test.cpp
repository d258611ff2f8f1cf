#include "platform/desktop/picture.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Picture, AClickMapsToTheScreenPixelShownThereAndNotInTheMargins) {
  // A 1920x1080 window shows 640x200 at 1440x1080 from x 240.
  const struct {
    int x, y;
    bool on;
    int sx, sy;
  } cases[] = {{239, 500, false, 0, 0}, {240, 0, true, 0, 0},      {1679, 1079, true, 639, 199},
               {1680, 10, false, 0, 0}, {960, 540, true, 320, 100}};
  for (const auto& c : cases) {
    const auto at = desktop::ScreenPixelAt(1920, 1080, c.x, c.y, 640, 200);
    ASSERT_EQ(at.has_value(), c.on) << c.x << "," << c.y;
    if (!at) continue;
    EXPECT_EQ(at->x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(at->y, c.sy) << c.x << "," << c.y;
  }
}

TEST(Picture, ScalingFillsOnlyThePictureWithTheNearestPixelsColours) {
  // A 2x2 screen (colours 1, 2 / 3, 20 kept to 4) into a 6x3 target: a 4x3 picture from x 1.
  const uint8_t screen[] = {1, 2, 3, 20};
  std::string target(18, '.');
  desktop::ScaleScreenPart(screen, 2, 2, desktop::FitPicture(6, 3), {0, 0, 6, 3}, target.data(), 6,
                           [](uint8_t colour) { return static_cast<char>('0' + colour); });
  EXPECT_EQ(target, ".1122." ".3344." ".3344.");
}

TEST(Picture, ABorderFillsTheWindowBesideAndAboveAndBelowThePicture) {
  // The 2x2 screen as above: in a 6x3 window a 4x3 picture from x 1, in a 4x5
  // window one from y 1, the rows of the scaled screen's second row repeated.
  const uint8_t screen[] = {1, 2, 3, 20};
  const auto digit = [](uint8_t colour) { return static_cast<char>('0' + colour); };
  const struct {
    int w, h;
    const char* want;
  } cases[] = {{6, 3, "#1122#" "#3344#" "#3344#"}, {4, 5, "####" "1122" "3344" "3344" "####"}};
  for (const auto& c : cases) {
    std::string target(static_cast<size_t>(c.w * c.h), '.');
    desktop::ScaleScreenPart(screen, 2, 2, desktop::FitPicture(c.w, c.h), {0, 0, c.w, c.h}, target.data(), c.w,
                             digit, std::optional<char>('#'));
    EXPECT_EQ(target, c.want) << c.w << "x" << c.h;
  }
}

TEST(Picture, APartOfTheWindowIsThatPartOfTheWholeScaledPicture) {
  // A 4x3 screen of colours 0..11 kept to 4 bits, in a 13x7 window: an 8x6 picture from (2, 0).
  uint8_t screen[12];
  for (int i = 0; i < 12; ++i) screen[i] = static_cast<uint8_t>(i);
  const desktop::PictureRect fit = desktop::FitPicture(13, 7);
  std::string whole(13 * 7, '.');
  const auto letter = [](uint8_t colour) { return static_cast<char>('a' + colour); };
  desktop::ScaleScreenPart(screen, 4, 3, fit, {0, 0, 13, 7}, whole.data(), 13, letter);
  const desktop::PictureRect parts[] = {
      {0, 0, 13, 7},    // all of it
      {3, 1, 4, 3},     // inside the picture
      {0, 5, 13, 2},    // the margin and the picture's last row
      {-5, -5, 9, 8},   // a part that starts before the window
      {11, 0, 2, 7},    // only the margin: the target is left as it was
  };
  for (const auto& part : parts) {
    std::string target(static_cast<size_t>(part.w * part.h), '.');
    desktop::ScaleScreenPart(screen, 4, 3, fit, part, target.data(), part.w, letter);
    for (int y = 0; y < part.h; ++y)
      for (int x = 0; x < part.w; ++x) {
        const int wx = part.x + x, wy = part.y + y;
        const char want = wx >= 0 && wy >= 0 && wx < 13 && wy < 7 ? whole[wy * 13 + wx] : '.';
        ASSERT_EQ(target[y * part.w + x], want) << part.x << "," << part.y << " at " << x << "," << y;
      }
  }
}

TEST(Picture, OpensAtTheLargestWholePictureInNineTenthsOfTheDesktop) {
  const struct {
    int screen_width, usable_w, usable_h;
    double scale;
    int w, h;
  } cases[] = {
      {640, 1920, 1080, 1, 1280, 960},   // VGA on a full HD desktop: twice
      {640, 1024, 768, 1, 640, 480},     // once
      {640, 1280, 1024, 1, 640, 480},    // 1280 x 960 would not leave a tenth
      {640, 1423, 1067, 1, 1280, 960},   // 1280.7 x 960.3 of room: just
      {640, 1422, 1067, 1, 640, 480},    // 1279.8: not quite
      {640, 3840, 2160, 1, 2560, 1920},  // a 4K desktop at 100 per cent
      {720, 1920, 1080, 1, 720, 540},    // Hercules: 1440 x 1080 is too tall
      {720, 3840, 2160, 1, 2160, 1620},
      {640, 1920, 1040, 1, 640, 480},    // a panel takes 40 rows: 936 rows of room
      // Scaled desktops: the multiple is counted in display pixels.
      {640, 1920, 1080, 2, 1280, 960},   // 200 per cent: 2560 x 1920 pixels
      {640, 1536, 864, 1.25, 1024, 768}, // 125 per cent of 1920 x 1080: 1280 x 960 pixels
      {640, 1280, 720, 1.5, 853, 640},   // 150 per cent: 1280 x 960 pixels
      // Smaller than one picture: the largest 4:3 that fits.
      {640, 640, 480, 1, 576, 432},
      {640, 800, 400, 1, 480, 360},
      // No usable desktop known: one picture.
      {640, 0, 0, 1, 640, 480},
      {720, -1, 500, 1, 720, 540},
  };
  for (const auto& c : cases) {
    const desktop::WindowSize size =
        desktop::OpeningSize(c.screen_width, c.usable_w, c.usable_h, c.scale);
    const auto where = std::to_string(c.screen_width) + " on " + std::to_string(c.usable_w) + "x" +
                       std::to_string(c.usable_h) + " at " + std::to_string(c.scale);
    EXPECT_EQ(size.w, c.w) << where;
    EXPECT_EQ(size.h, c.h) << where;
  }
}

}  // namespace
