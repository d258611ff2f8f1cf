/*
 * Sounds two 40 ms tones an octave apart with 20 ms of silence between, returning once both have
 * ended.
 */
#include "app/error_beep.h"

#include "platform/dos.h"

namespace {
constexpr uint16_t LowToneHz = 140;
constexpr uint16_t HighToneHz = 280;
constexpr uint16_t ToneMs = 40;
constexpr uint16_t PauseMs = 20;
}  // namespace

void ErrorBeep() {
  ToneOn(LowToneHz);
  Delay(ToneMs);
  ToneOff();
  Delay(PauseMs);
  ToneOn(HighToneHz);
  Delay(ToneMs);
  ToneOff();
}
