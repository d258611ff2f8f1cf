#include "platform/graphics/raster.h"

#include "platform/graphics.h"
#include "platform/graphics/graphics_state.h"

namespace {

// x1..x2 put in order and clipped to the mode's width; false when nothing is left.
// (This and the helpers below are inlined: they run for every call.)
[[gnu::always_inline]] inline bool ClipColumns(const GraphicsState& g, int32_t& x1, int32_t& x2) {
  if (x1 > x2) {
    const int32_t t = x1;
    x1 = x2, x2 = t;
  }
  const int32_t max_x = g.mode.width - 1;
  if (x2 < 0 || x1 > max_x) return false;
  if (x1 < 0) x1 = 0;
  if (x2 > max_x) x2 = max_x;
  return true;
}

// Rows top..bottom of the already clipped columns x1..x2, handed on as one
// call: what is the same for every row is worked out once.
[[gnu::always_inline]] inline void WriteRows(const GraphicsState& g, int32_t top, int32_t bottom,
                                             int32_t x1, int32_t x2, uint8_t colour) {
  const int32_t max_y = g.mode.height - 1;
  if (top < 0) top = 0;
  if (bottom > max_y) bottom = max_y;
  if (top > bottom) return;
  MachineWriteRows(static_cast<int16_t>(top), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(x1), static_cast<int16_t>(x2), colour);
}

// One row's run x1..x2 (either order) of a line, clipped to the mode.
[[gnu::always_inline]] inline void LineRun(const GraphicsState& g, int32_t y, int32_t x1, int32_t x2, uint8_t colour) {
  if (y < 0 || y > g.mode.height - 1 || !ClipColumns(g, x1, x2)) return;
  MachineWriteSpan(static_cast<int16_t>(y), static_cast<int16_t>(x1), static_cast<int16_t>(x2),
                   colour);
}

}  // namespace

void RasterSpan(int32_t y, int32_t x1, int32_t x2, uint8_t colour) {
  const GraphicsState& g = Graphics();
  if (!g.active) return;
  LineRun(g, y, x1, x2, colour);
}

void RasterLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
  // A horizontal line is one span; a vertical one a column of rows, clipped once.
  if (y1 == y2) {
    RasterSpan(y1, x1, x2, colour);
    return;
  }
  if (x1 == x2) {
    const GraphicsState& g = Graphics();
    int32_t column = x1, same = x1;
    if (!g.active || !ClipColumns(g, column, same)) return;
    if (y1 > y2) {
      const int32_t t = y1;
      y1 = y2, y2 = t;
    }
    WriteRows(g, y1, y2, column, column, colour);
    return;
  }
  // Pixels of one row are handed on as one span.
  const GraphicsState& g = Graphics();
  if (!g.active) return;
  ForEachLineRun(x1, y1, x2, y2,
                 [&](int32_t y, int32_t xa, int32_t xb) { LineRun(g, y, xa, xb, colour); });
}

namespace {
void NoteShape(DrawKind kind, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  DrawCall call;
  call.kind = kind;
  call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
  call.colour = colour;
  MachineNoteDrawCall(call);
}
}  // namespace

void SetColor(uint16_t colour) { Graphics().colour = colour; }

void SetFillStyle(uint16_t /*pattern*/, uint16_t colour) { Graphics().fill_colour = colour; }

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const GraphicsState& g = Graphics();
  if (!g.active) return;
  NoteShape(DrawKind::Line, x1, y1, x2, y2, g.colour);
  RasterLine(x1, y1, x2, y2, ModeColourOf(g, g.colour));
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const GraphicsState& g = Graphics();
  if (!g.active) return;
  NoteShape(DrawKind::Bar, x1, y1, x2, y2, g.fill_colour);
  const uint8_t colour = ModeColourOf(g, g.fill_colour);
  int32_t left = x1, right = x2;
  if (!ClipColumns(g, left, right)) return;
  int32_t top = y1, bottom = y2;
  if (top > bottom) top = y2, bottom = y1;
  WriteRows(g, top, bottom, left, right, colour);
}
