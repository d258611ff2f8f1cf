// The graphics layer on its own: detection, registration, result codes and
// messages, colour reduction and clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/built_in_images.h"
#include "platform/graphics/detection.h"
#include "platform/graphics/image_format.h"
#include "tests/sim_fixture.h"

namespace {

// Goes by the length, not by a closing zero.
std::string Text(const ShortString& s) { return std::string(s.chars, s.length); }

// Graphics on the default VGA with the Small font at its design size, drawing in white.
void EnterVgaWithSmallFont() {
  RegisterBGIdriver(BuiltInImageData(BuiltInImage::EgaVgaDriver));
  RegisterBGIfont(BuiltInImageData(BuiltInImage::SmallFontFile));
  // Detect leaves the choice of driver and mode to InitGraph, which writes both back; that is why
  // they are variables.
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, Str(""));
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(15);
}

// For an EGA the second and third fields decide. With 256, switches 9 give the EgaAdapter and 0,
// 1, 6 and 7 the Ega200Adapter; with 64, even switches 9 give the Ega200Adapter. The row whose
// last field is true is the monochrome one.
TEST(GraphicsLayer, DetectionTable) {
  const struct {
    DisplayHardware hardware;
    int16_t adapter;
  } cases[] = {
      {{DisplayKind::Cga, 0, 0, false}, CgaAdapter},
      {{DisplayKind::Mcga, 0, 0, false}, McgaAdapter},
      {{DisplayKind::Ega, 256, 9, false}, EgaAdapter},
      {{DisplayKind::Ega, 128, 3, false}, EgaAdapter},
      {{DisplayKind::Ega, 256, 0, false}, Ega200Adapter},
      {{DisplayKind::Ega, 256, 1, false}, Ega200Adapter},
      {{DisplayKind::Ega, 256, 6, false}, Ega200Adapter},
      {{DisplayKind::Ega, 256, 7, false}, Ega200Adapter},
      {{DisplayKind::Ega, 64, 9, false}, Ega200Adapter},
      {{DisplayKind::Ega, 256, 11, true}, EgaMonoAdapter},
      {{DisplayKind::Vga, 0, 0, false}, VgaAdapter},
      {{DisplayKind::Hercules, 0, 0, false}, HerculesAdapter},
      {{DisplayKind::Pc3270, 0, 0, false}, Pc3270Adapter},
      {{DisplayKind::None, 0, 0, false}, NoAdapterDetected},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectAdapter(c.hardware), c.adapter)
        << int(c.hardware.kind) << " " << int(c.hardware.ega_switches);
}

// The images' sum (sum * 31 + byte, modulo 2^16) for lengths on both sides of
// a step of four bytes, high bytes included; the sums come from the definition
// worked out apart from this code.
TEST(GraphicsLayer, ImageChecksumOfEveryLength) {
  // Worked by hand: 'V' is 86, then 86 * 31 + 71 = 2737 after 'G'. The third byte gives 2737 * 31
  // + 70 = 84917, which wraps to 19381, and the fourth ends at 11065, or 0x2B39.
  const uint8_t bytes[] = {'V', 'G', 'F', 'N', 0x01, 0xFF, 0x80, 0x00, 0x7F};
  const struct {
    size_t length;
    uint16_t sum;
  } cases[] = {{0, 0x0000}, {1, 0x0056}, {4, 0x2B39}, {5, 0x3BE8}, {9, 0xD388}};
  for (const auto& c : cases) EXPECT_EQ(image_format::Checksum(bytes, c.length), c.sum) << c.length;
}

// Nothing has failed to load here, so the messages that name a file show empty brackets. Codes
// without a message of their own, among them both ends of the 16-bit range, show their number
// instead.
TEST(GraphicsLayer, ErrorMessages) {
  const struct {
    int16_t code;
    const char* message;
  } cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found ()"},
      {-4, "Invalid device driver file ()"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found ()"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file ()"},
      {-14, "Invalid font number"},
      {-15, "Graphics error (-15)"},
      {-18, "Invalid version"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
      {32767, "Graphics error (32767)"},
  };
  test::RunRoutine("", [&] {
    for (const auto& c : cases) EXPECT_EQ(Text(GraphErrorMsg(c.code)), c.message) << c.code;
  });
}

TEST(GraphicsLayer, UnregisteredDriverIsNotFoundWithItsFileName) {
  test::RunRoutine("--adapter vga", [] {
    // Another adapter's driver is registered, so the failure comes from the missing VGA driver and
    // not from an empty list.
    ASSERT_EQ(RegisterBGIdriver(BuiltInImageData(BuiltInImage::CgaDriver)), CgaAdapter);
    int16_t driver = Detect, mode = 7;
    InitGraph(driver, mode, Str(""));
    EXPECT_EQ(driver, VgaAdapter);
    EXPECT_EQ(mode, AdapterMode);
    // Kept in a variable because reading the result clears it, as the second read below shows.
    const int16_t code = GraphResult();
    EXPECT_EQ(code, DriverNotRegistered);
    EXPECT_EQ(GraphResult(), grOk);  // read once, then cleared
    // The file name outlives the cleared result: the message is asked for afterwards and still has
    // it.
    EXPECT_EQ(Text(GraphErrorMsg(code)), "Device driver file not found (EGAVGA.BGI)");
  });
}

TEST(GraphicsLayer, AnIntactDriverImageWhoseModeDoesNotFitItsLayoutIsRefused) {
  // The first mode of the EGA/VGA image: EGA, 640 x 350 (0x280 x 0x15E), 16 colours.
  namespace f = image_format;
  // An entry holds the width in bytes 2 and 3 and the height in 4 and 5, low byte first, then the
  // highest colour and the layout. Setting byte 3 to 0xFD turns the width 0x0280 into 0xFD80,
  // 64,896; setting byte 4 to 0 turns the height 0x015E into 0x0100, 256. The first case writes
  // the value already there and must still be accepted.
  const struct {
    const char* what;
    size_t offset;  // in the first mode's entry
    uint8_t value;
    int16_t result;
  } cases[] = {
      {"as built", 6, 15, EgaAdapter},
      {"max colour 2 on a 16-colour layout", 6, 2, DriverImageInvalid},
      {"max colour 1 on a 16-colour layout", 6, 1, DriverImageInvalid},
      {"max colour 255", 6, 255, DriverImageInvalid},
      {"a layout that does not exist", 7, 9, DriverImageInvalid},
      // 64,896 pixels wide, 256 or 65,118 high.
      {"a width beyond the layout", 3, 0xFD, DriverImageInvalid},
      {"a height of 256", 4, 0, DriverImageInvalid},
      {"a height beyond the layout", 5, 0xFE, DriverImageInvalid},
  };
  for (const auto& c : cases) {
    // A copy, since the built-in image serves the other tests too.
    std::vector<uint8_t> image(BuiltInImageBytes(BuiltInImage::EgaVgaDriver),
                               BuiltInImageBytes(BuiltInImage::EgaVgaDriver) +
                                   BuiltInImageSize(BuiltInImage::EgaVgaDriver));
    image[f::DriverModesOffset + c.offset] = c.value;
    // The image carries its own length at offset 5, and its last two bytes are the checksum of
    // what comes before them.
    const size_t length = f::ReadU16(image.data(), 5);
    // Without a fresh checksum the changed byte would already fail as damage, and the check of the
    // mode against its layout would never be reached.
    f::WriteU16(image.data(), length - 2, f::Checksum(image.data(), length - 2));
    ASSERT_TRUE(f::IsIntact(image.data(), "VGDR", f::DriverImageCapacity)) << c.what;
    test::RunRoutine("", [&] { EXPECT_EQ(RegisterBGIdriver(image.data()), c.result) << c.what; });
  }
}

TEST(GraphicsLayer, FontNotRegisteredIsLookedForOnDisk) {
  test::RunRoutine("", [] {
    // The driver has to be there and the mode entered first, so that the only thing amiss is the
    // font.
    ASSERT_GE(RegisterBGIdriver(BuiltInImageData(BuiltInImage::EgaVgaDriver)), 0);
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, Str(""));
    ASSERT_EQ(GraphResult(), grOk);
    SetTextStyle(SmallFont, HorizDir, 4);
    EXPECT_EQ(GraphResult(), FontNotRegistered);
    EXPECT_EQ(Text(GraphErrorMsg(FontNotRegistered)), "Font file not found (LITT.CHR)");
    // A number that is not known gives a different code from a known font that is not registered.
    SetTextStyle(11, HorizDir, 4);
    EXPECT_EQ(GraphResult(), FontNumberUnknown);
  });
}

// Enters graphics with the Small font set, asks for another number, then draws to see which font
// is left.
TEST(GraphicsLayer, OnlyTheSmallFontIsKnown) {
  // Every other number fails as unknown, names no file, and keeps the font in force.
  for (const int16_t font : {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{3}, int16_t{10},
                             int16_t{32767}}) {
    const auto record = test::RunRoutine("", [&] {
      EnterVgaWithSmallFont();
      ASSERT_EQ(GraphResult(), grOk);
      SetTextStyle(font, HorizDir, 4);
      EXPECT_EQ(GraphResult(), FontNumberUnknown) << font;
      // Asked with the code for a missing font, whose message carries the file name: empty
      // brackets show that the failed call left no name behind.
      EXPECT_EQ(Text(GraphErrorMsg(FontNotRegistered)), "Font file not found ()") << font;
      OutTextXY(100, 50, Str("H"));
    });
    // If the failed call had dropped the font, the H would leave no pixel.
    int lit = 0;
    for (uint8_t p : record.last_graphics->pixels) lit += p != 0;
    EXPECT_GT(lit, 0) << font;
  }
}

TEST(GraphicsLayer, ColoursBeyondTheModeAreReduced) {
  // With sixteen colours the low four bits stay: 20 becomes 4 and 18 becomes 2. On egamono the low
  // two stay: 7 becomes 3 and 4 becomes 0. On the two-colour screens a colour other than 0 becomes
  // 1, even 256, whose low bits are zero.
  const struct {
    const char* adapter;
    uint16_t colour;
    uint8_t stored;
  } cases[] = {
      {"cga", 7, 1}, {"cga", 0, 0}, {"herc", 256, 1}, {"egamono", 7, 3}, {"egamono", 2, 2},
      {"egamono", 4, 0}, {"vga", 20, 4}, {"vga", 15, 15}, {"ega64", 18, 2},
  };
  for (const auto& c : cases) {
    const auto record = test::RunRoutine(std::string("--adapter ") + c.adapter, [&] {
      // The three drivers are registered whatever the adapter, so detection finds the one it needs
      // in each case.
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::CgaDriver));
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::EgaVgaDriver));
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::HercDriver));
      int16_t driver = Detect, mode = 0;
      InitGraph(driver, mode, Str(""));
      SetFillStyle(SolidFill, c.colour);
      // Fill and line take their colours from separate settings, so both are drawn, apart from
      // each other, and read back at a point in the middle: (11, 11) and (20, 11).
      Bar(10, 10, 12, 12);
      SetColor(c.colour);
      Line(20, 10, 20, 12);
    });
    ASSERT_TRUE(record.last_graphics.has_value()) << c.adapter;
    EXPECT_EQ(record.last_graphics->At(11, 11), c.stored) << c.adapter << " " << c.colour;
    EXPECT_EQ(record.last_graphics->At(20, 11), c.stored) << c.adapter << " " << c.colour;
    // The record of draws keeps the colour as it was asked for, before the reduction.
    EXPECT_EQ(record.draws.at(0), "bar 10 10 12 12 " + std::to_string(c.colour));
  }
}

TEST(GraphicsLayer, DrawingIsClippedToTheScreen) {
  const auto record = test::RunRoutine("--adapter cga", [] {
    RegisterBGIdriver(BuiltInImageData(BuiltInImage::CgaDriver));
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, Str(""));
    SetFillStyle(SolidFill, 1);
    Bar(-100, -100, 10000, 5);           // covers the top rows, partly off screen
    Bar(700, 300, 800, 400);             // wholly off screen
    SetColor(1);
    // The end points are the limits of int16_t, so their distance, 65,535, does not fit in 16
    // bits.
    Line(-32768, 199, 32767, 199);       // the bottom row, end points far outside
    Line(639, -500, 639, 500);           // the right column
    Bar(20, 100, 10, 90);                // corners in either order
  });
  const sim::Screen& screen = *record.last_graphics;
  int lit = 0;
  // Pixels here are 0 or 1, so their sum is the number lit.
  for (uint8_t p : screen.pixels) lit += p;
  EXPECT_EQ(screen.At(0, 0), 1);
  EXPECT_EQ(screen.At(639, 5), 1);
  // Row 6 is the first below the clipped bar.
  EXPECT_EQ(screen.At(0, 6), 0);
  EXPECT_EQ(screen.At(0, 199), 1);
  EXPECT_EQ(screen.At(639, 100), 1);
  EXPECT_EQ(screen.At(15, 95), 1);
  // Six full rows (0 to 5), the bottom row, the right column where neither covers it (rows 6 to
  // 198, 193 pixels), and the bar from 10 to 20 and 90 to 100, both ends included: 3840 + 640 +
  // 193 + 121 = 4794. A pixel drawn by the bar wholly off screen would raise the sum.
  EXPECT_EQ(lit, 640 * 6 + 640 + (200 - 7) + 11 * 11);
}

// VOLGAUGE.COM draws text from cells of bits, the others stroke by stroke:
// the same pixels, texts across every edge of the screen and wholly off it
// included, on a screen whose width is not a whole number of cells (720).
TEST(GraphicsLayer, TextAsRowBitsIsTheStrokesPixelForPixel) {
  for (const char* adapter : {"vga", "herc", "cga"}) {
    // One routine for both ways of drawing, so a difference in the pixels can only come from how
    // the text is put down.
    const auto draw = [] {
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::EgaVgaDriver));
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::HercDriver));
      RegisterBGIdriver(BuiltInImageData(BuiltInImage::CgaDriver));
      RegisterBGIfont(BuiltInImageData(BuiltInImage::SmallFontFile));
      int16_t driver = Detect, mode = 0;
      InitGraph(driver, mode, Str(""));
      SetTextStyle(SmallFont, HorizDir, 4);
      // Taken from the mode in force, so the same texts cross the right and bottom edges on each
      // adapter.
      const int16_t right = GetMaxX(), bottom = GetMaxY();
      const struct {
        int16_t x, y;
        const char* text;
      } texts[] = {{10, 10, "VOLGAUGE.DOC not found on PATH."}, {-3, 40, "Wg@#1,234"},
                   {-700, 60, "far left"}, {static_cast<int16_t>(right - 20), 80, "edge Mg"},
                   {static_cast<int16_t>(right + 1), 90, "past it"}, {30, -4, "top Qg"},
                   {60, static_cast<int16_t>(bottom - 3), "bottom gj"}, {5, 120, "\x7F\xC8 ~"},
                   {7, 140, "   "}};
      for (const auto& t : texts) {
        SetColor(GetMaxColor());
        OutTextXY(t.x, t.y, Str(t.text));
        // The same text again in colour 0, one pixel right and down, wipes parts of the first.
        // This compares drawing in the background colour too, over pixels that are already lit.
        SetColor(0);
        OutTextXY(static_cast<int16_t>(t.x + 1), static_cast<int16_t>(t.y + 1), Str(t.text));
      }
    };
    const std::string arguments = std::string("--adapter ") + adapter;
    const auto strokes = test::RunRoutine(arguments, draw);
    const auto bits = test::RunRoutineWithRowBits(arguments, draw);
    ASSERT_TRUE(strokes.last_graphics && bits.last_graphics) << adapter;
    int lit = 0;
    for (uint8_t p : strokes.last_graphics->pixels) lit += p != 0;
    // Two blank screens would also be equal; this makes sure there was text to compare.
    EXPECT_GT(lit, 500) << adapter;
    EXPECT_TRUE(strokes.last_graphics->pixels == bits.last_graphics->pixels) << adapter;
  }
}

TEST(GraphicsLayer, TextIsPlacedByItsTopLeftCorner) {
  const auto record = test::RunRoutine("", [] {
    EnterVgaWithSmallFont();
    OutTextXY(100, 50, Str("H8g"));
  });
  const sim::Screen& screen = *record.last_graphics;
  // The starting values lie beyond what the text can give, so if nothing is drawn the checks below
  // fail.
  int top = 1000, bottom = -1, left = 1000;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == 15) {
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x);
      }
  EXPECT_EQ(top, 50);     // capitals start on the given row
  EXPECT_EQ(left, 100);
  // Nine rows from 50 on end at 58.
  EXPECT_EQ(bottom, 58);  // 7 rows of capitals, 2 of descender
}

TEST(GraphicsLayer, DigitsAdvanceSixPixels) {
  const auto record = test::RunRoutine("", [] {
    EnterVgaWithSmallFont();
    OutTextXY(100, 50, Str("1"));
    // The 0 moves the pen six pixels, so this 1 must stand at 206 just as the one above stands at
    // 100.
    OutTextXY(200, 50, Str("01"));
  });
  const sim::Screen& screen = *record.last_graphics;
  // Rows 50 to 58 are the height of the text. Twelve columns, twice the advance, also show that
  // nothing follows the 1.
  for (int y = 50; y < 59; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(screen.At(100 + x, y), screen.At(206 + x, y)) << x << "," << y;
}

TEST(GraphicsLayer, TextWidthIsThePensAdvanceAndBoundsTheText) {
  // -1 is no width, so a value the routine never set fails the checks.
  int16_t digit = -1, empty = -1, caption = -1;
  const ShortString text = Str("9,223 bytes used. Wg@~");
  const auto record = test::RunRoutine("", [&] {
    EnterVgaWithSmallFont();
    digit = TextWidth(Str("0"));
    empty = TextWidth(Str(""));
    caption = TextWidth(text);
    OutTextXY(100, 50, text);
  });
  EXPECT_EQ(digit, 6);
  EXPECT_EQ(empty, 0);
  const sim::Screen& screen = *record.last_graphics;
  int right = -1;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == 15) right = std::max(right, x);
  // The last lit pixel lies left of where the pen stops, but by no more than six pixels: the width
  // neither cuts the text short nor leaves a wide gap behind it.
  EXPECT_LT(right, 100 + caption);
  EXPECT_GE(right, 100 + caption - 6);
}

}  // namespace
