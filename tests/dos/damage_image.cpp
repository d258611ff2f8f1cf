// Linked only into the test build VGDAMAGE.COM: before the program starts (a
// static constructor, run by the start-up) it has the program register a copy
// of the EGA/VGA driver image with one byte flipped, as a broken copy of the
// program would carry it.
#include "platform/built_in_images.h"

namespace {
uint8_t copy[256];

struct DamageImage {
  DamageImage() {
    const BuiltInImage image = BuiltInImage::EgaVgaDriver;
    const uint8_t* bytes = BuiltInImageBytes(image);
    const size_t size = BuiltInImageSize(image);
    if (size > sizeof copy) return;  // no damage: the check then sees the program start
    for (size_t i = 0; i < size; ++i) copy[i] = bytes[i];
    copy[ByteUnderChecksum] ^= 0xFF;
    SubstituteBuiltInImage(image, copy);
  }
};
DamageImage damage;
}  // namespace
