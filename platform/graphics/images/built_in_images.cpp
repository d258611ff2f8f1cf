// Which bytes the program registers for each built-in image.
#include "platform/built_in_images.h"

#include "platform/graphics/images/images.h"

namespace {

namespace f = image_format;
// Both formats have this offset inside the name, which the checksum covers but no other
// registration check reads, so a change there fails on the checksum alone.
static_assert(ByteUnderChecksum >= f::DriverNameOffset &&
              ByteUnderChecksum < f::DriverNameOffset + f::DriverNameSize);
static_assert(ByteUnderChecksum >= f::FontNameOffset && ByteUnderChecksum < f::FontNameOffset + 4);

constexpr size_t ImageCount = 6;
// A machine's copies in place of the built-in images; none unless it asks.
const void* substitutes[ImageCount] = {};

size_t IndexOf(BuiltInImage image) { return static_cast<size_t>(image); }

}  // namespace

const uint8_t* BuiltInImageBytes(BuiltInImage image) {
  switch (image) {
    case BuiltInImage::CgaDriver: return CgaDriverImage.bytes;
    case BuiltInImage::EgaVgaDriver: return EgaVgaDriverImage.bytes;
    case BuiltInImage::HercDriver: return HercDriverImage.bytes;
    case BuiltInImage::AttDriver: return AttDriverImage.bytes;
    case BuiltInImage::Pc3270Driver: return Pc3270DriverImage.bytes;
    case BuiltInImage::SmallFontFile: return SmallFontImage.bytes;
  }
  // A value outside the enum gives null, which registration refuses.
  return nullptr;
}

size_t BuiltInImageSize(BuiltInImage image) {
  // The whole array, 16 + 4 * 8 + 2 = 50 bytes for a driver, not the length stored at offset 5.
  return image == BuiltInImage::SmallFontFile ? sizeof(FontImage) : sizeof(DriverImage);
}

const void* BuiltInImageData(BuiltInImage image) {
  const size_t index = IndexOf(image);
  if (index < ImageCount && substitutes[index] != nullptr) return substitutes[index];
  return BuiltInImageBytes(image);
}

void SubstituteBuiltInImage(BuiltInImage image, const void* copy) {
  const size_t index = IndexOf(image);
  // Only the pointer is kept, and registration keeps it too, so the copy must outlive both;
  // nullptr brings the built-in image back for later lookups.
  if (index < ImageCount) substitutes[index] = copy;
}
