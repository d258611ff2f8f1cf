#pragma once
#include <cstdint>

#include "platform/short_string.h"
#include "ui/panel_style.h"

// The upper-cased code of a drive letter minus 64: 1 to 26 name A: to Z:,
// 0 the current drive, Esc gives -37.
int16_t DriveNumberOf(char letter);

// A drive button's square, both corners included.
struct ButtonSquare {
  int16_t left, top, right, bottom;
};
// The square of the button whose label is at (x, y).
ButtonSquare ButtonSquareAt(int16_t x, int16_t y);
// The square of the button at `place` (1 = A:) on a screen whose last row is `max_y`.
ButtonSquare DriveButtonSquare(int16_t place, int16_t max_y);

// Makes the label's drive ("C:") current and, if DOS accepts it, draws its
// button with the label at (x, y), declaring it as a hotspot for its letter.
void DrawDriveButton(int16_t x, int16_t y, const ShortString& label, PanelStyle style);

// Buttons for every drive from A: to Z: that DOS accepts, the one named by
// `letter` sunken. Leaves the last accepted drive current.
void DrawDriveRow(char letter);
