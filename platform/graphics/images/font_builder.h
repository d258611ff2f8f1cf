#pragma once
// Builds a font image at compile time from readable glyph outlines.
//
// Outline syntax: polylines separated by "/", each a run of "x,y" points
// separated by blanks; y counts up from the baseline (negative below it).
// A polyline of one point sets one pixel. Example, a capital L:
//   "0,6 0,0 4,0"
#include "platform/graphics/images/images.h"

struct GlyphOutline {
  char code;
  uint8_t advance;
  const char* strokes;
};

namespace font_builder {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a signed decimal at `text[pos]`, moving `pos` past it.
constexpr int ReadNumber(const char* text, size_t& pos) {
  bool negative = false;
  if (text[pos] == '-') negative = true, ++pos;
  int value = 0;
  while (IsDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  return negative ? -value : value;
}

constexpr void Put(FontImage& image, size_t& at, uint8_t op, int x, int y) {
  image.bytes[at++] = op;
  image.bytes[at++] = static_cast<uint8_t>(static_cast<int8_t>(x));
  image.bytes[at++] = static_cast<uint8_t>(static_cast<int8_t>(y));
}

// Appends one glyph's ops; returns false on a syntax error, which stops the build.
constexpr bool EncodeStrokes(FontImage& image, size_t& at, const char* text) {
  size_t pos = 0;
  bool polyline_start = true;
  int points_in_polyline = 0;
  int last_x = 0, last_y = 0;
  for (;;) {
    while (text[pos] == ' ') ++pos;
    const char c = text[pos];
    if (c == '\0' || c == '/') {
      if (points_in_polyline == 1) Put(image, at, image_format::OpDraw, last_x, last_y);
      if (c == '\0') break;
      ++pos;
      polyline_start = true;
      points_in_polyline = 0;
      continue;
    }
    if (!IsDigit(c) && c != '-') return false;
    const int x = ReadNumber(text, pos);
    if (text[pos] != ',') return false;
    ++pos;
    const int y = ReadNumber(text, pos);
    Put(image, at, polyline_start ? image_format::OpMove : image_format::OpDraw, x, y);
    polyline_start = false;
    ++points_in_polyline;
    last_x = x, last_y = y;
  }
  image.bytes[at++] = image_format::OpEnd;
  return true;
}

template <size_t N>
constexpr FontImage BuildFontImage(uint8_t font_number, const char* name, uint8_t cap_top,
                                   uint8_t descender, const GlyphOutline (&glyphs)[N]) {
  namespace f = image_format;
  FontImage image{};
  uint8_t* b = image.bytes;
  b[0] = 'V', b[1] = 'G', b[2] = 'F', b[3] = 'N', b[4] = f::Version;
  b[f::FontNumberOffset] = font_number;
  for (size_t i = 0; i < 4; ++i) b[f::FontNameOffset + i] = static_cast<uint8_t>(name[i]);
  const uint8_t first = static_cast<uint8_t>(glyphs[0].code);
  b[f::FontFirstCharOffset] = first;
  b[f::FontCountOffset] = static_cast<uint8_t>(N);
  b[f::FontCapTopOffset] = cap_top;
  b[f::FontDescenderOffset] = descender;
  size_t at = f::FontGlyphTableOffset + 2 * N;
  for (size_t i = 0; i < N; ++i) {
    // Glyphs must come in code order without gaps; a broken table yields a
    // broken image, which registration refuses.
    if (static_cast<uint8_t>(glyphs[i].code) != first + i) return FontImage{};
    f::WriteU16(b, f::FontGlyphTableOffset + 2 * i, static_cast<uint16_t>(at));
    b[at++] = glyphs[i].advance;
    if (!EncodeStrokes(image, at, glyphs[i].strokes)) return FontImage{};
  }
  f::WriteU16(b, 5, static_cast<uint16_t>(at + 2));
  f::WriteU16(b, at, f::Checksum(b, at));
  return image;
}

}  // namespace font_builder
