/*
 * Draws captions, shortening them first where a right limit applies.
 */
#include "ui/shadow_text.h"

#include "platform/graphics.h"
#include "ui/colours.h"

void ShadowText(int16_t x, int16_t y, const ShortString& text, PanelStyle style) {
  const bool sunken = style == Sunken;
  if (GetMaxColor() >= SixteenColourMax) {
    SetColor(sunken ? White : Black);
    OutTextXY(x, y, text);
    SetColor(sunken ? Black : White);
  }
  // Drawn last, so it lies over the offset copy.
  OutTextXY(x - 1, y - 1, text);
}

void ShadowTextUpTo(int16_t x, int16_t y, const ShortString& text, PanelStyle style, int16_t right) {
  // Trimming works on this copy and may leave it empty.
  ShortString fitting = text;
  while (fitting.length > 0 && x + TextWidth(fitting) > right) CutTo(fitting, fitting.length - 1);
  ShadowText(x, y, fitting, style);
}
