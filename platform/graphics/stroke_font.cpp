// Stroked text: each glyph is a run of pen moves and draws, scaled by the
// character size over 4 (size 4 is the design size) and drawn with lines.
#include "platform/graphics.h"
#include "platform/graphics/graphics_state.h"
#include "platform/graphics/image_format.h"
#include "platform/graphics/raster.h"

namespace f = image_format;

namespace {

// Codes outside the font draw an open box as wide as a digit.
constexpr uint8_t FallbackGlyph[] = {6,  f::OpMove, 0, 0, f::OpDraw, 4, 0, f::OpDraw, 4, 6,
                                     f::OpDraw, 0, 6, f::OpDraw, 0, 0, f::OpEnd};

const uint8_t* GlyphOf(const uint8_t* font, uint8_t code) {
  const uint8_t first = font[f::FontFirstCharOffset];
  const uint8_t count = font[f::FontCountOffset];
  if (code < first || code - first >= count) return FallbackGlyph;
  return font + f::ReadU16(font, f::FontGlyphTableOffset + 2 * (code - first));
}

int32_t Scale(int32_t units, uint16_t size) { return units * size / 4; }

// Draws one glyph with its top-left corner at (x, top); returns its advance.
int32_t DrawGlyph(const uint8_t* glyph, int32_t x, int32_t top, int32_t cap_top, uint16_t size,
                  uint8_t colour) {
  int32_t pen_x = 0, pen_y = 0;
  for (const uint8_t* op = glyph + 1; *op != f::OpEnd; op += 3) {
    const int32_t gx = static_cast<int8_t>(op[1]);
    const int32_t gy = static_cast<int8_t>(op[2]);
    const int32_t px = x + Scale(gx, size);
    const int32_t py = top + Scale(cap_top - gy, size);
    if (*op == f::OpDraw) RasterLine(pen_x, pen_y, px, py, colour);
    pen_x = px, pen_y = py;
  }
  return Scale(glyph[0], size);
}

// Where a machine takes row bits (MachineTakesRowBits), each glyph is drawn
// once, at the text's size, into a cell of bits, and a text is its cells
// put side by side, written row by row: the strokes' pixels are the same
// (the same runs of the same lines), at a small part of the cost of a span
// for each run. A glyph larger than a cell, or a text wider or taller than
// the text's rows, is drawn stroke by stroke.
constexpr int CellRows = 16, CellBytes = 2, CellCodes = 128;
struct GlyphCell {
  uint8_t state = 0;  // 0 not drawn yet, 1 drawn, 2 drawn stroke by stroke
  int8_t left = 0, top = 0;  // of the cell's first pixel, from the pen and the text's top
  uint8_t rows = 0;
  bool narrow = false;  // its pixels within its first byte
  int16_t advance = 0;
  uint8_t bits[CellRows][CellBytes] = {};
};
constexpr int TextRows = 32, TextBytes = 92;  // wider than any mode

struct TextCache {
  const uint8_t* font = nullptr;
  uint16_t size = 0;
  GlyphCell cells[CellCodes];
  // Kept as words so that a row is cleared four bytes a store; filled and
  // written as bytes.
  uint32_t rows[TextRows][TextBytes / 4];
};
TextCache cache;
static_assert(TextBytes % 4 == 0);

uint8_t* RowBytes(int32_t row) { return reinterpret_cast<uint8_t*>(cache.rows[row]); }

// The pen's points of a glyph, from the pen and the text's top: false when it
// does not start with a move (its first stroke would start at the screen's corner).
template <typename Point>
bool ForEachPoint(const uint8_t* glyph, int32_t cap_top, uint16_t size, Point&& point) {
  if (glyph[1] != f::OpEnd && glyph[1] != f::OpMove) return false;
  for (const uint8_t* op = glyph + 1; *op != f::OpEnd; op += 3)
    point(*op == f::OpDraw, Scale(static_cast<int8_t>(op[1]), size),
          Scale(cap_top - static_cast<int8_t>(op[2]), size));
  return true;
}

// The most points a glyph drawn into a cell may have (the font's largest has
// 16); a glyph with more is drawn stroke by stroke. Two bytes a row are the
// one 16-bit mask of a run.
constexpr int MaxCellPoints = 32;
static_assert(CellBytes == 2);

// Cells are made as a text first needs them, most of them at the start: the
// pen's points are scaled once and kept, and each row's run of a stroke is
// put into the cell's bits as one mask.
GlyphCell& CellOf(uint8_t code, const uint8_t* glyph, int32_t cap_top, uint16_t size) {
  static GlyphCell none{2};
  if (code >= CellCodes) return none;
  GlyphCell& cell = cache.cells[code];
  if (cell.state != 0) return cell;
  cell.state = 2;
  int16_t xs[MaxCellPoints], ys[MaxCellPoints];
  bool draws[MaxCellPoints];
  int count = 0;
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool fits = true;
  if (!ForEachPoint(glyph, cap_top, size, [&](bool draw, int32_t x, int32_t y) {
        if (count == 0 || x < min_x) min_x = x;
        if (count == 0 || x > max_x) max_x = x;
        if (count == 0 || y < min_y) min_y = y;
        if (count == 0 || y > max_y) max_y = y;
        if (count == MaxCellPoints) {
          fits = false;
          return;
        }
        xs[count] = static_cast<int16_t>(x), ys[count] = static_cast<int16_t>(y);
        draws[count++] = draw;
      }) ||
      !fits)
    return cell;
  if (max_x - min_x >= 8 * CellBytes || max_y - min_y >= CellRows || min_x < -128 ||
      min_y < -128 || max_x > 127 || max_y > 127)
    return cell;
  cell.left = static_cast<int8_t>(min_x), cell.top = static_cast<int8_t>(min_y);
  cell.narrow = max_x - min_x < 8;
  cell.advance = static_cast<int16_t>(Scale(glyph[0], size));
  cell.rows = static_cast<uint8_t>(count == 0 ? 0 : max_y - min_y + 1);
  int32_t pen_x = 0, pen_y = 0;
  for (int i = 0; i < count; ++i) {
    if (draws[i])
      ForEachLineRun(pen_x, pen_y, xs[i], ys[i],
                     [&](int32_t row, int32_t xa, int32_t xb) __attribute__((always_inline)) {
        if (xa > xb) {
          const int32_t t = xa;
          xa = xb, xb = t;
        }
        // Columns xa..xb of the cell's two bytes, the leftmost the top bit.
        const auto mask = static_cast<uint16_t>((0xFFFFu >> (xa - min_x)) &
                                                (0xFFFFu << (15 - (xb - min_x))));
        uint8_t* bits = cell.bits[row - min_y];
        bits[0] |= static_cast<uint8_t>(mask >> 8);
        bits[1] |= static_cast<uint8_t>(mask);
      });
    pen_x = xs[i], pen_y = ys[i];
  }
  cell.state = 1;
  return cell;
}

// The text from pen x at top y in cells; false (nothing drawn) where one of
// its glyphs has no cell or the text does not fit the rows.
bool DrawInCells(const GraphicsState& g, const ShortString& text, int32_t x, int32_t y,
                 int32_t cap_top, uint8_t colour) {
  if (cache.font != g.font || cache.size != g.char_size) {
    for (GlyphCell& cell : cache.cells) cell.state = 0;
    cache.font = g.font, cache.size = g.char_size;
  }
  // The extent of the text's cells, then the cells put in.
  int32_t top = 0, bottom = 0, left = 0, right = 0, pen = x;
  bool any = false;
  for (uint8_t i = 0; i < text.length; ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    const GlyphCell& cell = code < CellCodes && cache.cells[code].state == 1
                                ? cache.cells[code]
                                : CellOf(code, GlyphOf(g.font, code), cap_top, g.char_size);
    if (cell.state != 1) return false;
    if (cell.rows != 0) {
      const int32_t cell_left = pen + cell.left, cell_top = y + cell.top;
      if (!any || cell_top < top) top = cell_top;
      if (!any || cell_top + cell.rows - 1 > bottom) bottom = cell_top + cell.rows - 1;
      if (!any || cell_left < left) left = cell_left;
      if (!any || cell_left + 8 * CellBytes - 1 > right) right = cell_left + 8 * CellBytes - 1;
      any = true;
    }
    pen += cell.advance;
  }
  if (!any) return true;  // blanks only
  const int32_t base = left >= 0 ? left & ~7 : -((-left + 7) & ~7);  // a byte's edge
  const int32_t bytes = (right - base) / 8 + 1;
  // A cell's bits shifted into place reach one byte past its own.
  if (bottom - top + 1 > TextRows || bytes + 1 > TextBytes) return false;
  pen = x;
  for (uint8_t i = 0; i < text.length; ++i) {
    const GlyphCell& cell = cache.cells[static_cast<uint8_t>(text[i])];
    if (cell.rows == 0) {
      pen += cell.advance;
      continue;
    }
    const int32_t at = pen + cell.left - base;
    const uint8_t shift = static_cast<uint8_t>(at & 7);
    uint8_t* row = RowBytes(y + cell.top - top) + (at >> 3);
    const uint8_t* bits = cell.bits[0];
    if (cell.narrow) {
      for (uint8_t r = 0; r < cell.rows; ++r, row += TextBytes, bits += CellBytes) {
        const auto wide = static_cast<uint16_t>(bits[0] << 8 >> shift);
        row[0] |= static_cast<uint8_t>(wide >> 8);
        row[1] |= static_cast<uint8_t>(wide);
      }
    } else {
      for (uint8_t r = 0; r < cell.rows; ++r, row += TextBytes, bits += CellBytes) {
        const uint32_t wide = (uint32_t{bits[0]} << 16 | uint32_t{bits[1]} << 8) >> shift;
        row[0] |= static_cast<uint8_t>(wide >> 16);
        row[1] |= static_cast<uint8_t>(wide >> 8);
        row[2] |= static_cast<uint8_t>(wide);
      }
    }
    pen += cell.advance;
  }
  // Row by row, the bytes on the screen only, the pixels past its edges dropped;
  // each row is cleared for the next text as it goes.
  const int32_t width = g.mode.width, height = g.mode.height;
  const int32_t first = base < 0 ? -base / 8 : 0;
  int32_t last = bytes - 1;
  if (base + 8 * last > width - 1) last = base > width - 1 ? -1 : (width - 1 - base) / 8;
  for (int32_t r = 0; r <= bottom - top; ++r) {
    uint8_t* row = RowBytes(r);
    const int32_t screen_y = top + r;
    if (screen_y >= 0 && screen_y < height && first <= last) {
      if (base + 8 * last + 7 > width - 1)
        row[last] &= static_cast<uint8_t>(0xFF << (base + 8 * last + 7 - (width - 1)));
      int32_t from = first, to = last;
      while (from <= to && row[from] == 0) ++from;
      while (to >= from && row[to] == 0) --to;
      if (from <= to)
        MachineWriteRowBits(static_cast<int16_t>(screen_y), static_cast<int16_t>(base + 8 * from),
                            row + from, static_cast<uint16_t>(to - from + 1), colour);
    }
    uint32_t* words = cache.rows[r];
    for (int32_t w = 0; w < (bytes + 4) / 4; ++w) words[w] = 0;
  }
  return true;
}

}  // namespace

// Text is always drawn left to right: the direction is accepted and not kept.
void SetTextStyle(int16_t font, int16_t /*direction*/, uint16_t char_size) {
  GraphicsState& g = Graphics();
  // The layer knows one font; no other number names anything it could look for.
  if (font != SmallFont) {
    g.result = FontNumberUnknown;
    return;
  }
  g.char_size = char_size == 0 ? 1 : char_size;
  for (int i = 0; i < g.font_count; ++i) {
    if (g.fonts[i][f::FontNumberOffset] == font) {
      g.font = g.fonts[i];
      return;
    }
  }
  // Not registered: it would have to come from disk, which this layer never reads.
  g.font_file_name = Str(f::SmallFontName);
  Append(g.font_file_name, ".CHR");
  g.result = FontNotRegistered;
}

void OutTextXY(int16_t x, int16_t y, const ShortString& text) {
  const GraphicsState& g = Graphics();
  if (!g.active) return;
  DrawCall call;
  call.kind = DrawKind::Text;
  call.x1 = x, call.y1 = y;
  call.colour = g.colour;
  call.text = &text;
  MachineNoteDrawCall(call);
  // Only stroked fonts are carried; with none selected nothing is drawn.
  if (g.font == nullptr) return;
  const uint8_t colour = ModeColourOf(g, g.colour);
  const int32_t cap_top = g.font[f::FontCapTopOffset];
  if (MachineTakesRowBits() && DrawInCells(g, text, x, y, cap_top, colour)) return;
  int32_t pen = x;
  for (uint8_t i = 0; i < text.length; ++i)
    pen += DrawGlyph(GlyphOf(g.font, static_cast<uint8_t>(text[i])), pen, y, cap_top, g.char_size,
                     colour);
}

int16_t TextWidth(const ShortString& text) {
  const GraphicsState& g = Graphics();
  if (g.font == nullptr) return 0;
  int32_t width = 0;
  for (uint8_t i = 0; i < text.length; ++i)
    width += Scale(GlyphOf(g.font, static_cast<uint8_t>(text[i]))[0], g.char_size);
  return static_cast<int16_t>(width);
}
