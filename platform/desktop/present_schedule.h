#pragma once
// When the drawing is shown: what changed goes to the window (or the page) at
// most once a display frame, unless a person waits for it now; while real time
// catches up with the machine, the wait ends when the next frame is due.
//
// Freestanding (no library): the web page's machine shows its picture by it too.

namespace desktop {

class PresentSchedule {
 public:
  static constexpr double FrameMs = 1000.0 / 60;  // shown at most this often
  // The longest wait while catching up: events are handled at least this often.
  static constexpr double MostWaitMs = 15;

  // The picture was shown at real time `real_ms`.
  void Shown(double real_ms) { last_ms_ = real_ms; }
  bool Due(double real_ms) const { return real_ms - last_ms_ >= FrameMs; }
  // The next wait, ms, of a machine `ahead_ms` ahead of real time: to the
  // next frame where there is something to show (`changed`), at most MostWaitMs.
  double WaitMs(double ahead_ms, bool changed, double real_ms) const {
    const double until_frame = FrameMs - (real_ms - last_ms_);
    const double wait = changed && until_frame < ahead_ms ? until_frame : ahead_ms;
    return wait < MostWaitMs ? wait : MostWaitMs;
  }
  // WaitMs in whole milliseconds for steady drawing: rounded up, one wake a step, at least 1.
  static int WholeMs(double wait_ms) {
    if (wait_ms <= 1) return 1;
    const int whole = static_cast<int>(wait_ms);
    return whole < wait_ms ? whole + 1 : whole;
  }

 private:
  double last_ms_ = -1e9;
};

}  // namespace desktop
