#pragma once
// The PC speaker through waveOut, timed on the machine's clock as on Linux.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/desktop/desktop_contract.h"

namespace windows {

class Speaker final : public desktop::DesktopSpeaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Opens the audio device; without one the speaker stays silent, quietly.
  void Open(double machine_ms_now) override;
  // The speaker on with `divisor` (0: off) from machine time `machine_ms`.
  void Set(double machine_ms, uint16_t divisor) override;
  // Waits (at most `limit_ms`) until what was scheduled has been played, then closes.
  void Close(int limit_ms) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

static_assert(!std::is_abstract_v<Speaker>, "Speaker must fulfil desktop::DesktopSpeaker");

}  // namespace windows
