#pragma once
// The speaker of the desktop machine being built, declared once: each machine
// defines it in its own file (SDL audio in platform/linux/sdl_speaker.cpp,
// waveOut in platform/windows/wave_speaker.cpp), and the link chooses, as it
// does for machine.h.
#include <cstdint>
#include <memory>

#include "platform/desktop/desktop_contract.h"

namespace desktop {

class MachineSpeaker final : public DesktopSpeaker {
 public:
  MachineSpeaker();
  ~MachineSpeaker();
  MachineSpeaker(const MachineSpeaker&) = delete;
  MachineSpeaker& operator=(const MachineSpeaker&) = delete;

  void Open(double machine_ms_now) override;
  void Set(double machine_ms, uint16_t divisor) override;
  void Close(int limit_ms) override;

 private:
  struct State;  // the machine's device and the thread that feeds it
  std::unique_ptr<State> state_;
};

}  // namespace desktop
