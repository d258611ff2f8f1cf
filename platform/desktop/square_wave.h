#pragma once
// The PC speaker as sound samples: channel 2 of the timer gives a square wave
// at TimerClockHz / divisor Hz (platform/machine.h) while the speaker is on. Changes are placed at
// sample positions, so their rhythm does not depend on when the audio device
// asks for its next buffer.
#include <cstdint>
#include <deque>

#include "platform/machine.h"

namespace desktop {

class SquareWave {
 public:
  static constexpr int16_t Amplitude = 8000;

  explicit SquareWave(int rate_hz);
  // From `sample` on, a square wave with `divisor` (0: silence). A change that
  // lies before an earlier one, or before what is already rendered, happens as
  // soon as it can. A tone switched off at once still sounds for MinPulseMs, as
  // the speaker cone still moves once: a click.
  void Schedule(int64_t sample, uint16_t divisor);
  void Render(int16_t* out, int count);
  int64_t Cursor() const { return cursor_; }
  // No change is waiting and the speaker is off.
  bool Idle() const { return events_.empty() && divisor_ == 0; }
  int MinPulseSamples() const { return min_pulse_; }

  static constexpr double MinPulseMs = 1.0;

 private:
  struct Change {
    int64_t sample;
    uint16_t divisor;
  };
  int rate_hz_;
  int min_pulse_;
  std::deque<Change> events_;
  int64_t cursor_ = 0;
  uint16_t divisor_ = 0;
  int64_t on_since_ = 0;        // where the current tone began, for its phase
  int64_t last_on_sample_ = -1'000'000;  // the last scheduled switch-on
};

}  // namespace desktop
