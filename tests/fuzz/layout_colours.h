/*
 * Walks a screen's pixels and ends the run through Broken at the first one above the highest
 * colour number its layout can hold.
 */
#pragma once
// A screen holds no colour beyond what its layout has.
#include "platform/sim/sim_pc.h"
#include "tests/fuzz/fuzz_check.h"

namespace fuzz {

inline int LayoutMaxColour(VideoLayout layout) {
  switch (layout) {
    case VideoLayout::Ega640x200:
    case VideoLayout::Ega640x350:
    case VideoLayout::Vga640x480: return 15;
    case VideoLayout::EgaMono640x350: return 3;
    // A layout not named above counts as two-coloured, so one with more colours needs a case of
    // its own.
    default: return 1;
  }
}

inline void CheckScreenColours(const sim::Screen& screen) {
  const int max_colour = LayoutMaxColour(screen.layout);
  for (const uint8_t pixel : screen.pixels)
    if (pixel > max_colour)
      Broken("a pixel holds a colour its layout has not", std::to_string(pixel));
}

}  // namespace fuzz
