#pragma once
#include <cstdint>

#include "ui/panel_style.h"

// A bevelled grey panel over (x, y) to (x + w, y + h), both corners included.
// Leaves drawing colour 0 and a solid fill in colour 7 in force.
void DrawPanel(int16_t x, int16_t y, int16_t w, int16_t h, PanelStyle style);
