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
  const uint8_t colour = ModeColour(g.colour);
  const int32_t cap_top = g.font[f::FontCapTopOffset];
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
