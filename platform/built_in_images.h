#pragma once
// For a machine that shows what a damaged copy of the program does (the
// simulated PC's --damage, the DOS test build VGDAMAGE.COM): the built-in
// images as they are, and a copy of one for the program to register instead.
// The program itself never calls these.
#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

// A byte of every image under its checksum (in the driver's or font's name):
// a copy with this byte flipped is refused at registration.
constexpr size_t ByteUnderChecksum = 9;

// The image as built in, and its size in bytes.
const uint8_t* BuiltInImageBytes(BuiltInImage image);
size_t BuiltInImageSize(BuiltInImage image);

// From now on BuiltInImageData(image) gives `copy` (nullptr: the built-in
// image again). Resetting the graphics state keeps it.
void SubstituteBuiltInImage(BuiltInImage image, const void* copy);
