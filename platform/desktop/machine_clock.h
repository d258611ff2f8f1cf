#pragma once
// The machine's clock: drawing and delays charge time to it, sound is placed on
// it, and real time catches up with it. Waiting for real time never moves it, so
// a late wake-up does not stretch the rhythm; after an idle wait, or when the
// host falls far behind, it is brought up to real time. It starts with the
// program, and until the first time it is brought up (the first key wait, the
// first sound) it is never: a PC draws as soon as the program runs, so
// whatever held the start up (the window coming up late) delays the picture
// by no more than itself.
#include <algorithm>
#include <chrono>

namespace desktop {

class MachineClock {
 public:
  using Clock = std::chrono::steady_clock;
  MachineClock() : epoch_(Clock::now()) {}

  // Real time since start, ms.
  double RealMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - epoch_).count();
  }
  double NowMs() const { return machine_ms_; }
  void Charge(double ms) {
    if (synced_ && RealMs() - machine_ms_ > MaxBehindMs) Resync();
    machine_ms_ += ms;
  }
  // After waiting for the user: the machine's time is now.
  void Resync() {
    machine_ms_ = std::max(machine_ms_, RealMs());
    synced_ = true;
  }
  // How far the machine is ahead of real time, ms (negative when behind).
  double AheadMs() const { return machine_ms_ - RealMs(); }

  static constexpr double MaxBehindMs = 20;

 private:
  Clock::time_point epoch_;
  double machine_ms_ = 0;
  bool synced_ = false;
};

}  // namespace desktop
