// Linked only into the test build VGDAMAGE.COM: damages the EGA/VGA driver
// image before the program starts (a static constructor, run by the start-up),
// as a broken copy of the program would carry it.
#include "platform/graphics/images/images.h"

namespace {
struct DamageImage {
  DamageImage() { EgaVgaDriverImage.bytes[9] ^= 0xFF; }  // inside the name, under the checksum
};
DamageImage damage;
}  // namespace
