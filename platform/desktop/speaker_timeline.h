#pragma once
// The speaker's changes placed on the machine's clock: a change at machine time
// t sounds a fixed latency after t, whatever the audio device's buffers. The
// program's thread sets, the device's thread renders.
#include <cstdint>
#include <mutex>

#include "platform/desktop/square_wave.h"

namespace desktop {

class SpeakerTimeline {
 public:
  SpeakerTimeline(int rate_hz, int latency_samples)
      : rate_hz_(rate_hz), latency_samples_(latency_samples), wave_(rate_hz) {}

  // Sample 0 plays at machine time `machine_ms`.
  void Start(double machine_ms);
  // The speaker on with `divisor` (0: off) from machine time `machine_ms`.
  void Set(double machine_ms, uint16_t divisor);
  void Render(int16_t* out, int count);
  // Everything set has been played and the speaker is off.
  bool Idle();

  // After this much silence the machine clock is laid on the device's clock anew,
  // so that drift between the two never piles up.
  static constexpr double ReanchorAfterMs = 250;

 private:
  std::mutex mutex_;
  int rate_hz_;
  int latency_samples_;
  SquareWave wave_;
  double anchor_ms_ = 0;  // machine time of sample 0
  double last_change_ms_ = -1e9;
};

}  // namespace desktop
