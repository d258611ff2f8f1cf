#include "ui/shadow_text.h"

#include "platform/graphics.h"

void ShadowText(int16_t x, int16_t y, const ShortString& text, PanelStyle style) {
  const bool sunken = style == Sunken;
  if (GetMaxColor() > 14) {
    SetColor(sunken ? 15 : 0);
    OutTextXY(x, y, text);
    SetColor(sunken ? 0 : 15);
  }
  OutTextXY(x - 1, y - 1, text);
}
