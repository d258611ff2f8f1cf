/*
 * Keeps a queue of divisor changes and turns it into samples as a cursor moves forward. Schedule
 * pushes late or clashing changes back so that the queue stays in sample order, which lets Render
 * look at its front alone.
 */
#include "platform/desktop/square_wave.h"

#include <algorithm>
#include <cmath>

namespace desktop {

SquareWave::SquareWave(int rate_hz)
    : rate_hz_(rate_hz), min_pulse_(static_cast<int>(std::lround(rate_hz * MinPulseMs / 1000))) {}

void SquareWave::Schedule(int64_t sample, uint16_t divisor) {
  sample = std::max(sample, cursor_);
  if (divisor == 0) {
    // At 44100 Hz the pulse is 44 samples: on at 1000 and off at 1010 moves the off to 1044.
    sample = std::max(sample, last_on_sample_ + min_pulse_);
  } else {
    // A new tone within the pulse of the last click retriggers it.
    while (!events_.empty() && events_.back().divisor == 0 && events_.back().sample > sample)
      events_.pop_back();
    last_on_sample_ = sample;
  }
  if (!events_.empty()) sample = std::max(sample, events_.back().sample);
  events_.push_back({sample, divisor});
}

void SquareWave::Render(int16_t* out, int count) {
  for (int i = 0; i < count; ++i, ++cursor_) {
    while (!events_.empty() && events_.front().sample <= cursor_) {
      // The timer restarts its count when reloaded: each tone begins with its high half.
      if (events_.front().divisor != 0 && events_.front().divisor != divisor_) on_since_ = cursor_;
      // The same divisor set again while sounding keeps its phase; after silence it starts afresh.
      if (events_.front().divisor != 0 && divisor_ == 0) on_since_ = cursor_;
      divisor_ = events_.front().divisor;
      events_.pop_front();
    }
    if (divisor_ == 0) {
      out[i] = 0;
      continue;
    }
    const double period = rate_hz_ * divisor_ / static_cast<double>(TimerClockHz);
    // The period stays fractional, so rounding does not detune the tone.
    const double t = std::fmod(static_cast<double>(cursor_ - on_since_), period);
    out[i] = t < period / 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
  }
}

}  // namespace desktop
