#pragma once
// The PC speaker through SDL audio, timed on the machine's clock: a change at
// machine time t sounds a fixed latency after t, whatever the device's buffers.
// The device is held only while there is sound: SDL's audio thread wakes for
// every buffer even when paused, so a silent speaker lets the device go (after
// a short grace, so that a beep's two tones share it) and a new tone takes it
// again. A worker thread opens and closes it, so neither ever holds up drawing.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/desktop/desktop_contract.h"

namespace linux_machine {

class Speaker final : public desktop::DesktopSpeaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Makes the speaker ready; the device is first opened for the first tone.
  // Without a device the speaker stays silent, quietly.
  void Open(double machine_ms_now) override;
  // The speaker on with `divisor` (0: off) from machine time `machine_ms`.
  void Set(double machine_ms, uint16_t divisor) override;
  // Waits (at most `limit_ms`) until what was scheduled has been played; the
  // device then goes with the process.
  void Close(int limit_ms) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

static_assert(!std::is_abstract_v<Speaker>, "Speaker must fulfil desktop::DesktopSpeaker");

}  // namespace linux_machine
