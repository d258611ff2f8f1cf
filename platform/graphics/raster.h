#pragma once
// Rasterising into the active mode, clipped to the whole-screen viewport.
#include <cstdint>

void RasterSpan(int32_t y, int32_t x1, int32_t x2, uint8_t colour);
// A one-pixel line including both end points.
void RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
