#pragma once
#include <cstdint>

#include "platform/short_string.h"
#include "ui/panel_style.h"

// A caption whose text lands at (x - 1, y - 1); on 16-colour displays a copy
// one pixel right and below gives it depth. Elsewhere it takes the colour in force.
void ShadowText(int16_t x, int16_t y, const ShortString& text, PanelStyle style);

// As ShadowText, with only the leading characters that end, their copy
// included, at column `right` or before it: a text too long for its panel is
// cut there rather than drawn over what lies beside the panel, where nothing
// would erase it.
void ShadowTextUpTo(int16_t x, int16_t y, const ShortString& text, PanelStyle style, int16_t right);
