#pragma once
#include <cstdint>

#include "platform/short_string.h"
#include "ui/panel_style.h"

// A caption whose text lands at (x - 1, y - 1); on 16-colour displays a copy
// one pixel right and below gives it depth. Elsewhere it takes the colour in force.
void ShadowText(int16_t x, int16_t y, const ShortString& text, PanelStyle style);
