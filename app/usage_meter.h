#pragma once
#include <cstdint>

// The pixel the fill aims at: nearest(used / 100 * meter_right - 17).
int32_t MeterTarget(int32_t used_percent, int32_t meter_right);

// Grows the meter fill from the left, two pixels and one click per step,
// until it stands for the used share.
void AnimateUsageMeter(int32_t used_percent, int32_t meter_right);

// One short click of the speaker.
void TickClick();
