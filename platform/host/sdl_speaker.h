#pragma once
// The PC speaker through SDL audio, timed on the machine's clock: a change at
// machine time t sounds a fixed latency after t, whatever the device's buffers.
#include <cstdint>
#include <memory>

namespace host {

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Opens the audio device; without one the speaker stays silent, quietly.
  void Open(double machine_ms_now);
  // The speaker on with `divisor` (0: off) from machine time `machine_ms`.
  void Set(double machine_ms, uint16_t divisor);
  // Waits (at most `limit_ms`) until what was scheduled has been played, then closes.
  void Close(int limit_ms);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
