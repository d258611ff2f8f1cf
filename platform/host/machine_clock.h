#pragma once
// The machine's clock: drawing and delays charge time to it, sound is placed on
// it, and real time catches up with it. It never runs behind real time.
#include <chrono>

namespace host {

class MachineClock {
 public:
  using Clock = std::chrono::steady_clock;
  MachineClock() : epoch_(Clock::now()) {}

  // Real time since start, ms.
  double RealMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - epoch_).count();
  }
  // The machine's time, ms; first brought up to real time.
  double NowMs() {
    machine_ms_ = std::max(machine_ms_, RealMs());
    return machine_ms_;
  }
  void Charge(double ms) { machine_ms_ = NowMs() + ms; }
  // How far the machine is ahead of real time, ms (0 or more).
  double AheadMs() { return NowMs() - RealMs(); }

 private:
  Clock::time_point epoch_;
  double machine_ms_ = 0;
};

// What drawing costs on the emulated adapter: a 100 per cent fill of the meter
// on the 640-wide screen (290 growing bars, 1.09 million pixels) takes about
// half a second, so the fill is seen and its clicks are heard one by one.
constexpr double DrawNsPerPixel = 450;

}  // namespace host
