#include "platform/desktop/speaker_schedule.h"

#include <cmath>

namespace desktop {

SpeakerSchedule::SpeakerSchedule(int rate_hz, int latency_samples)
    : rate_hz_(rate_hz), latency_samples_(latency_samples), wave_(rate_hz) {}

void SpeakerSchedule::Set(double machine_ms, uint16_t divisor) {
  // Off while silent changes nothing, and must not wake a resting device.
  if (divisor == 0 && wave_.Idle()) return;
  // A new stretch after a rest or long silence, or when the host fell further
  // behind the device than the latency covers: the change would land in what is
  // already rendered, and with it every change of the same block, clicks lost.
  if (resting_ || (wave_.Idle() && machine_ms - last_change_ms_ > ReanchorAfterMs) ||
      SampleAt(machine_ms) < wave_.Cursor())
    anchor_ms_ = machine_ms - static_cast<double>(wave_.Cursor()) * 1000 / rate_hz_;
  resting_ = false;
  last_change_ms_ = machine_ms;
  wave_.Schedule(SampleAt(machine_ms), divisor);
}

int64_t SpeakerSchedule::SampleAt(double machine_ms) const {
  return static_cast<int64_t>(std::llround((machine_ms - anchor_ms_) * rate_hz_ / 1000)) +
         latency_samples_;
}

int SpeakerSchedule::Render(int16_t* out, int count) {
  wave_.Render(out, count);
  int last = 0;
  for (int i = 0; i < count; ++i)
    if (out[i] != 0) last = i + 1;
  return last;
}

}  // namespace desktop
