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
// A colour number as the active mode stores it.
uint8_t ModeColour(uint16_t colour);
