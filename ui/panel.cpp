#include "ui/panel.h"

#include "platform/graphics.h"
#include "ui/colours.h"
#include "ui/layout.h"

namespace {

// The bevel lines at insets 1 to 3 along the top, then along the left.
void TopAndLeft(int16_t x, int16_t y, int16_t right, int16_t bottom) {
  for (int16_t i = 1; i <= 3; ++i) Line(x + i, y + i, right - i, y + i);
  for (int16_t i = 1; i <= 3; ++i) Line(x + i, y + i, x + i, bottom - i);
}

// The bevel lines at insets 1 to 3 along the bottom, then along the right.
void BottomAndRight(int16_t x, int16_t y, int16_t right, int16_t bottom) {
  for (int16_t i = 1; i <= 3; ++i) Line(x + i, bottom - i, right - i, bottom - i);
  for (int16_t i = 1; i <= 3; ++i) Line(right - i, y + i, right - i, bottom - i);
}

void Outline(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
}
}  // namespace

void DrawPanel(int16_t x, int16_t y, int16_t w, int16_t h, PanelStyle style) {
  const int16_t right = x + w;
  const int16_t bottom = y + h;
  const bool sunken = style == Sunken;
  // The shadow comes second so that it lies on top where the two meet.
  SetColor(sunken ? Black : White);
  TopAndLeft(x, y, right, bottom);
  SetColor(sunken ? White : Black);
  BottomAndRight(x, y, right, bottom);
  // The outer outline, and the inner one at inset 3 over the third bevel line.
  SetColor(Black);
  Outline(x, y, right, bottom);
  Outline(x + 3, y + 3, right - 3, bottom - 3);
  SetFillStyle(SolidFill, LightGrey);
  Bar(x + PanelFaceInset, y + PanelFaceInset, right - PanelFaceInset, bottom - PanelFaceInset);
}
