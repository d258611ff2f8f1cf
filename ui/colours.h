#pragma once
// The colour numbers the screen is drawn with. On displays with fewer colours
// the graphics layer reduces them (every non-zero colour is the foreground on
// a 2-colour display).
#include <cstdint>

constexpr uint16_t Black = 0;
constexpr uint16_t Green = 2;      // the meter track
constexpr uint16_t Red = 4;        // the meter fill on 16-colour displays
constexpr uint16_t LightGrey = 7;  // panel faces
constexpr uint16_t White = 15;

// GetMaxColor of a display with 16 colours or more.
constexpr uint16_t SixteenColourMax = 15;
