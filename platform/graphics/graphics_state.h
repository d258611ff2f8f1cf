#pragma once
// The graphics layer's own state: registered images, the active mode, the
// drawing state and the last result code.
#include <cstdint>

#include "platform/machine.h"
#include "platform/short_string.h"

// Room for the five built-in drivers and the font, with a little to spare.
constexpr int MaxRegisteredDrivers = 8;
constexpr int MaxRegisteredFonts = 2;

struct GraphicsState {
  const uint8_t* drivers[MaxRegisteredDrivers] = {};
  int driver_count = 0;
  const uint8_t* fonts[MaxRegisteredFonts] = {};
  int font_count = 0;

  bool active = false;
  VideoMode mode;
  int16_t result = 0;
  ShortString driver_file_name;  // of the driver InitGraph last selected
  ShortString font_file_name;    // of the last font looked for on disk

  uint16_t colour = 0;
  uint16_t fill_colour = 0;
  const uint8_t* font = nullptr;  // nullptr: no stroked font selected
  uint16_t char_size = 4;
};

GraphicsState& Graphics();
// A colour number as the active mode stores it: 2-colour modes draw every
// non-zero colour in the foreground; the others keep the low bits they have
// planes for. Inline: every drawing call asks.
inline uint8_t ModeColourOf(const GraphicsState& g, uint16_t colour) {
  switch (g.mode.max_colour) {
    case 1:
      return colour != 0 ? 1 : 0;
    case 3:
      return static_cast<uint8_t>(colour & 3);
    default:
      return static_cast<uint8_t>(colour & 15);
  }
}
