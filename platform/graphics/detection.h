#pragma once
// Which adapter detection reports for the hardware found.
#include <cstdint>

#include "platform/machine.h"

// One of the GraphicsAdapter values, or NoAdapterDetected.
int16_t DetectAdapter(const DisplayHardware& hardware);
