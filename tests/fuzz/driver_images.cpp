// Driver and font registration: an image of the input's bytes (the first
// byte tells which) registered, and when it is accepted, every mode it offers
// entered and drawn in, or the font written with.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics/image_format.h"
#include "platform/sim/sim_pc.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/layout_colours.h"

namespace f = image_format;

namespace {

sim::SimRecord RunOnVga(const std::function<void()>& routine) {
  sim::SimConfig config;
  config.adapter = sim::Adapter::Vga;
  sim::SimOutput output;
  output.sound.drop = output.draws.drop = output.dos.drop = output.timeline.drop = true;
  return sim::RunOnSim(config, routine, output);
}

void WriteWithTheFont(const std::vector<uint8_t>& image) {
  RegisterBGIdriver(BuiltInImageData(BuiltInImage::EgaVgaDriver));
  if (RegisterBGIfont(image.data()) < 0) return;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, Str(""));
  ShortString all;
  for (int c = 0; c < 255; ++c) all.chars[c] = static_cast<char>(c + 1);
  all.length = 255;
  for (uint16_t char_size : {1, 4, 10}) {
    SetTextStyle(SmallFont, HorizDir, char_size);
    OutTextXY(10, 100, Str("Disk Size. 0123456789 %,-"));
    OutTextXY(0, 479, all);
    (void)TextWidth(all);
  }
  CloseGraph();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool font = data[0] & 1;
  // As much room as the registration may read, the input's bytes at its start.
  std::vector<uint8_t> image(font ? f::FontImageCapacity : f::DriverImageCapacity, 0);
  std::memcpy(image.data(), data + 1, std::min(size - 1, image.size()));
  if (font) {
    RunOnVga([&] { WriteWithTheFont(image); });
    return 0;
  }
  // Each mode the image offers, entered and drawn in with colours beyond it:
  // the screen holds none above what the mode says it has, nor its layout.
  for (size_t m = 0; m < std::min<size_t>(image[f::DriverModeCountOffset], f::MaxDriverModes); ++m) {
    bool entered = false;
    uint16_t max_colour = 0;
    const sim::SimRecord record = RunOnVga([&] {
      if (RegisterBGIdriver(image.data()) < 0) return;
      const uint8_t* entry = image.data() + f::DriverModesOffset + m * f::DriverModeSize;
      int16_t driver = entry[0], mode = entry[1];
      InitGraph(driver, mode, Str(""));
      if (GraphResult() != grOk) return;
      entered = true;
      max_colour = GetMaxColor();
      for (uint16_t colour : {uint16_t{1}, uint16_t{2}, uint16_t{3}, uint16_t{13}, uint16_t{15}, uint16_t{255}}) {
        SetFillStyle(SolidFill, colour);
        Bar(static_cast<int16_t>(colour), 0, static_cast<int16_t>(colour + 3), 32767);
        SetColor(colour);
        Line(-5, -5, 1000, 700);
      }
    });
    if (!entered || !record.last_graphics) continue;
    fuzz::CheckScreenColours(*record.last_graphics);
    for (const uint8_t pixel : record.last_graphics->pixels)
      if (pixel > max_colour)
        fuzz::Broken("a pixel holds a colour beyond the mode's", std::to_string(pixel));
  }
  return 0;
}
