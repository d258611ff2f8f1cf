// Making the built-in images known. The first registration of an adapter or
// font number wins; a damaged image is refused with its own code.
#include "platform/graphics.h"
#include "platform/graphics/graphics_state.h"
#include "platform/graphics/image_format.h"
#include "platform/machine.h"

namespace f = image_format;

namespace {

// Every glyph offset and every stroke op must lie inside the image, so that
// the renderer can trust it.
bool GlyphsInBounds(const uint8_t* bytes) {
  const size_t end = f::ReadU16(bytes, 5) - 2;
  const size_t count = bytes[f::FontCountOffset];
  if (f::FontGlyphTableOffset + 2 * count > end) return false;
  for (size_t i = 0; i < count; ++i) {
    size_t at = f::ReadU16(bytes, f::FontGlyphTableOffset + 2 * i) + 1;
    for (;;) {
      if (at >= end) return false;
      if (bytes[at] == f::OpEnd) break;
      if (at + 3 > end) return false;
      at += 3;
    }
  }
  return true;
}

// What each video layout is, in the order of VideoLayout. A mode whose layout
// is not among them, or that claims another extent or other colours than its
// layout has, is refused: the machine makes the layout's screen, and no colour
// or pixel beyond it may reach the machine.
struct LayoutFacts {
  uint16_t width, height;
  uint8_t max_colour;
};
constexpr LayoutFacts Layouts[] = {
    {640, 200, 1},  {640, 480, 1}, {640, 200, 15}, {640, 350, 15}, {640, 350, 3},
    {640, 480, 15}, {720, 348, 1}, {640, 400, 1},  {720, 350, 1},
};
static_assert(sizeof Layouts / sizeof Layouts[0] == static_cast<size_t>(VideoLayout::Pc3270_720x350) + 1);

bool ModesFitTheirLayouts(const uint8_t* bytes) {
  for (size_t m = 0; m < bytes[f::DriverModeCountOffset]; ++m) {
    const uint8_t* entry = bytes + f::DriverModesOffset + m * f::DriverModeSize;
    const uint8_t layout = entry[7];
    if (layout >= sizeof Layouts / sizeof Layouts[0]) return false;
    const LayoutFacts& facts = Layouts[layout];
    if (f::ReadU16(entry, 2) != facts.width || f::ReadU16(entry, 4) != facts.height ||
        entry[6] != facts.max_colour)
      return false;
  }
  return true;
}

}  // namespace

int16_t RegisterBGIdriver(const void* image) {
  GraphicsState& g = Graphics();
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (bytes == nullptr || !f::IsIntact(bytes, "VGDR", f::DriverImageCapacity) ||
      bytes[f::DriverModeCountOffset] == 0 || bytes[f::DriverModeCountOffset] > f::MaxDriverModes ||
      !ModesFitTheirLayouts(bytes)) {
    g.result = DriverImageInvalid;
    return DriverImageInvalid;
  }
  if (g.driver_count == MaxRegisteredDrivers) {
    g.result = RegistrationsFull;
    return RegistrationsFull;
  }
  g.drivers[g.driver_count++] = bytes;
  // The adapter of its first mode names the family it serves.
  return bytes[f::DriverModesOffset];
}

int16_t RegisterBGIfont(const void* image) {
  GraphicsState& g = Graphics();
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (bytes == nullptr || !f::IsIntact(bytes, "VGFN", f::FontImageCapacity) ||
      !GlyphsInBounds(bytes)) {
    g.result = FontImageInvalid;
    return FontImageInvalid;
  }
  if (g.font_count == MaxRegisteredFonts) {
    g.result = RegistrationsFull;
    return RegistrationsFull;
  }
  g.fonts[g.font_count++] = bytes;
  return bytes[f::FontNumberOffset];
}
