#pragma once
// The driver and font images built into the program, as constant data.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/image_format.h"

struct DriverImage {
  uint8_t bytes[image_format::DriverImageCapacity];
};

struct FontImage {
  uint8_t bytes[image_format::FontImageCapacity];
};

extern const DriverImage CgaDriverImage;
extern const DriverImage EgaVgaDriverImage;
extern const DriverImage HercDriverImage;
extern const DriverImage AttDriverImage;
extern const DriverImage Pc3270DriverImage;
extern const FontImage SmallFontImage;
