#pragma once
// Rasterising into the active mode, clipped to the whole-screen viewport.
#include <cstdint>

void RasterSpan(int32_t y, int32_t x1, int32_t x2, uint8_t colour);
// A one-pixel line including both end points.
void RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);

// The rows of a one-pixel line from (x1, y1) to (x2, y2), both end points
// included, by Bresenham over every octant: run(y, xa, xb) once for each row,
// its pixels xa..xb (in either order). RasterLine draws these runs.
template <typename Run>
void ForEachLineRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Run&& run) {
  const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int32_t step_x = x2 > x1 ? 1 : -1;
  const int32_t step_y = y2 > y1 ? 1 : -1;
  // Straight strokes (most of a glyph's) give their runs at once: the same
  // runs the steps below would give.
  if (dy == 0) {
    run(y1, x1, x2);
    return;
  }
  if (dx == 0) {
    for (int32_t y = y1; y != y2; y += step_y) run(y, x1, x1);
    run(y2, x1, x1);
    return;
  }
  int32_t error = dx - dy;
  int32_t x = x1, y = y1;
  int32_t run_start = x;
  for (;;) {
    if (x == x2 && y == y2) break;
    const int32_t twice = 2 * error;
    int32_t next_x = x, next_y = y;
    if (twice > -dy) error -= dy, next_x += step_x;
    if (twice < dx) error += dx, next_y += step_y;
    if (next_y != y) {
      run(y, run_start, x);
      run_start = next_x;
    }
    x = next_x, y = next_y;
  }
  run(y, run_start, x);
}
