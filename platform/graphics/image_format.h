#pragma once
// Our own formats for the built-in driver and font images. Both start with a
// four-byte magic, a version and their total length, and end with a 16-bit sum
// of all bytes before it, so that a damaged image is refused at registration.
//
// Driver image:                         Font image:
//   0  "VGDR"                             0  "VGFN"
//   4  version (1)                        4  version (1)
//   5  length, 16-bit little-endian       5  length, 16-bit little-endian
//   7  name, 8 bytes, NUL padded          7  font number
//  15  mode count n                       8  name, 4 bytes ("LITT")
//  16  n modes of 8 bytes:               12  first character code, count
//        adapter, mode number,           14  y of the capitals' top row, rows below the baseline
//        width (16-bit), height (16-bit),16  count offsets (16-bit) of the glyphs
//        max colour, VideoLayout             glyph: advance, then (op, x, y) triples:
//  16+8n checksum                                   op 1 move, 2 draw, 0 end; y up from baseline
//                                        end: checksum
#include <cstddef>
#include <cstdint>

namespace image_format {

constexpr uint8_t Version = 1;
constexpr size_t DriverNameOffset = 7;
constexpr size_t DriverNameSize = 8;
constexpr size_t DriverModeCountOffset = 15;
constexpr size_t DriverModesOffset = 16;
constexpr size_t DriverModeSize = 8;
constexpr size_t MaxDriverModes = 4;  // EGA/VGA serves four adapters
constexpr size_t DriverImageCapacity = DriverModesOffset + MaxDriverModes * DriverModeSize + 2;

// The internal name of the one font carried, the Small font.
constexpr char SmallFontName[] = "LITT";

constexpr size_t FontNumberOffset = 7;
constexpr size_t FontNameOffset = 8;
constexpr size_t FontFirstCharOffset = 12;
constexpr size_t FontCountOffset = 13;
constexpr size_t FontCapTopOffset = 14;
constexpr size_t FontDescenderOffset = 15;
constexpr size_t FontGlyphTableOffset = 16;
constexpr size_t FontImageCapacity = 6144;

constexpr uint8_t OpEnd = 0;
constexpr uint8_t OpMove = 1;
constexpr uint8_t OpDraw = 2;

constexpr uint16_t ReadU16(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr void WriteU16(uint8_t* bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// sum = sum * 31 + byte over the bytes, modulo 2^16. Four bytes a step (31^4 =
// 923521), kept in 32 bits and cut to 16 at the end: the same sum for a
// quarter of the steps, which a slow PC feels at every start.
constexpr uint16_t Checksum(const uint8_t* bytes, size_t length) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 4 <= length; i += 4)
    sum = sum * 923521u + bytes[i] * 29791u + bytes[i + 1] * 961u + bytes[i + 2] * 31u +
          bytes[i + 3];
  for (; i < length; ++i) sum = sum * 31u + bytes[i];
  return static_cast<uint16_t>(sum);
}

constexpr bool HasMagic(const uint8_t* bytes, const char* magic) {
  for (int i = 0; i < 4; ++i)
    if (bytes[i] != static_cast<uint8_t>(magic[i])) return false;
  return true;
}

// Magic, version and checksum of an image of at most `capacity` bytes.
constexpr bool IsIntact(const uint8_t* bytes, const char* magic, size_t capacity) {
  if (!HasMagic(bytes, magic) || bytes[4] != Version) return false;
  const size_t length = ReadU16(bytes, 5);
  if (length < 9 || length > capacity) return false;
  return ReadU16(bytes, length - 2) == Checksum(bytes, length - 2);
}

}  // namespace image_format
