#pragma once
// The speaker as a desktop sound device plays it: changes come at machine
// times, the device asks for samples, and the two are laid on each other once
// per stretch of sound (a fixed latency after the change that starts it), so
// the rhythm of the clicks is the machine's whatever the device's buffers. A
// device may rest while the speaker is silent and nothing is waiting; a change
// after a rest, or after long silence, or one that comes too late for its
// place, starts a new stretch.
#include <cstdint>

#include "platform/desktop/square_wave.h"

namespace desktop {

class SpeakerSchedule {
 public:
  SpeakerSchedule(int rate_hz, int latency_samples);

  // The speaker on with `divisor` (0: off) from machine time `machine_ms`;
  // off while already silent is nothing to play.
  void Set(double machine_ms, uint16_t divisor);
  // The next `count` samples; returns how many of them, from the start, hold
  // the last sound of this block (0: all silent).
  int Render(int16_t* out, int count);
  // Silent, and nothing is waiting to sound.
  bool Quiet() const { return wave_.Idle(); }
  // The device stopped taking samples: the next change starts a new stretch.
  void Rest() { resting_ = true; }

  // After this much silence the machine clock is laid on the device's anew, so
  // that drift between the two never piles up.
  static constexpr double ReanchorAfterMs = 250;
  // After this much silence, once the last sound has played, a device may rest:
  // longer than the pauses within one sound (the beep's 20 ms), short enough
  // that a wait for a key costs nothing.
  static constexpr double RestAfterMs = 300;

 private:
  // Where a change at `machine_ms` sounds on the present anchor.
  int64_t SampleAt(double machine_ms) const;

  int rate_hz_;
  int latency_samples_;
  SquareWave wave_;
  double anchor_ms_ = 0;  // machine time of sample 0
  double last_change_ms_ = -1e9;
  bool resting_ = true;
};

}  // namespace desktop
