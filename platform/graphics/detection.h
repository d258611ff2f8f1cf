#pragma once
// Which driver and mode detection picks for the hardware found.
#include <cstdint>

#include "platform/machine.h"

struct DetectedMode {
  int16_t driver = 0;  // grNotDetected when no adapter was found
  int16_t mode = 0;
};

DetectedMode DetectGraph(const DisplayHardware& hardware);
