#pragma once
// How each mode's colour numbers look on its monitor, for machines that show
// or store a screen.
#include <cstdint>

#include "platform/machine.h"

struct Rgb {
  uint8_t r, g, b;
};

// The colour of `colour` (as the mode stores it) in `layout`.
Rgb PaletteColour(VideoLayout layout, uint8_t colour);
// How many colour numbers the layout stores: 2, 4 or 16.
uint16_t PaletteSize(VideoLayout layout);
