#include "platform/dos.h"
#include "platform/machine.h"

void ToneOn(uint16_t frequency_hz) {
  // Lower frequencies would overflow the timer's 16-bit divisor.
  if (frequency_hz <= 18) return;
  MachineSpeakerOn(frequency_hz, static_cast<uint16_t>(TimerClockHz / frequency_hz));
}

void ToneOff() { MachineSpeakerOff(); }

void Delay(uint16_t ms) {
  if (ms != 0) MachineDelay(ms);
}
