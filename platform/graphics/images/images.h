#pragma once
// The driver and font images built into the program, as static data. They are
// plain bytes (not const) because that is what a loaded image is; nothing in
// the program writes them.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_format.h"

struct DriverImage {
  uint8_t bytes[image_format::DriverImageCapacity];
};

struct FontImage {
  uint8_t bytes[image_format::FontImageCapacity];
};

extern DriverImage CgaDriverImage;
extern DriverImage EgaVgaDriverImage;
extern DriverImage HercDriverImage;
extern DriverImage AttDriverImage;
extern DriverImage Pc3270DriverImage;
extern FontImage SmallFontImage;
