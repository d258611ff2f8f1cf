#pragma once
// What the files of the real-PC machine tell each other.
#include <cstdint>

namespace pc {

// Gives back the video mode found at InitGraph, if graphics mode is on.
void LeaveGraphicsIfActive();
// Counts how many passes of the delay loop fit in a millisecond.
void CalibrateDelay();

}  // namespace pc

// Set by the INT 1Bh and INT 23h handlers (start.cpp).
extern "C" volatile uint8_t VolGaugeBreakFlag;
extern "C" void VolGaugeBreakHandler();
extern "C" void VolGaugeCriticalErrorHandler();
