/*
 * Maps machine times to sample positions on a wave shared by two threads; the mutex is held
 * through each call, so that cursor, anchor and queued changes agree.
 */
#include "platform/desktop/speaker_timeline.h"

#include <cmath>

namespace desktop {

void SpeakerTimeline::Start(double machine_ms) {
  std::lock_guard lock(mutex_);
  anchor_ms_ = machine_ms;
}

void SpeakerTimeline::Set(double machine_ms, uint16_t divisor) {
  std::lock_guard lock(mutex_);
  // Only a silent wave is anchored anew: moving the anchor under changes still queued would shift
  // them against later ones.
  if (wave_.Idle() && machine_ms - last_change_ms_ > ReanchorAfterMs)
    anchor_ms_ = machine_ms - static_cast<double>(wave_.Cursor()) * 1000 / rate_hz_;
  last_change_ms_ = machine_ms;
  const auto sample =
      static_cast<int64_t>(std::llround((machine_ms - anchor_ms_) * rate_hz_ / 1000)) +
      latency_samples_;
  wave_.Schedule(sample, divisor);
}

void SpeakerTimeline::Render(int16_t* out, int count) {
  std::lock_guard lock(mutex_);
  wave_.Render(out, count);
}

bool SpeakerTimeline::Idle() {
  std::lock_guard lock(mutex_);
  return wave_.Idle();
}

}  // namespace desktop
