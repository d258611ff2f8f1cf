#pragma once
// The machine's clock: drawing and delays charge time to it, sound is placed on
// it, and real time catches up with it. Waiting for real time never moves it, so
// a late wake-up does not stretch the rhythm; after an idle wait, or when the
// host falls far behind, it is brought up to real time. It starts with the
// program, and until the first time it is brought up (the first key wait, the
// first sound) it is never: a PC draws as soon as the program runs, so
// whatever held the start up (the window coming up late) delays the picture
// by no more than itself.
//
// Freestanding (no library, no heap): real time comes from the machine (the
// desktops' steady clock, the web page's), so the web page keeps it too.

namespace desktop {

class MachineClock {
 public:
  // The machine's real time, ms from a point of its own.
  using TimeSource = double (*)();

  explicit MachineClock(TimeSource real_ms) : source_(real_ms), epoch_ms_(real_ms()) {}

  // The program starts now: real and machine time count from here.
  void Start() {
    epoch_ms_ = source_();
    machine_ms_ = 0;
    synced_ = false;
    fell_behind_ = 0;
  }

  // The program was asked for at `asked_ms` of the real time source, before
  // it could look: real and machine time count from there, so the start draws
  // at once up to the time it took to get going (the desktop: the process's
  // beginning; the web page: its navigation's start).
  void StartFrom(double asked_ms) {
    Start();
    epoch_ms_ = asked_ms;
  }

  // Real time since start, ms.
  double RealMs() const { return source_() - epoch_ms_; }
  double NowMs() const { return machine_ms_; }
  void Charge(double ms) {
    if (synced_ && RealMs() - machine_ms_ > MaxBehindMs) {
      Resync();
      ++fell_behind_;
    }
    machine_ms_ += ms;
  }
  // How often the host fell so far behind that the machine was brought up to
  // real time since the start: each time, what follows sounds that much later.
  int FellBehind() const { return fell_behind_; }
  // After waiting for the user: the machine's time is now.
  void Resync() { ResyncFrom(source_()); }
  // After waiting for the user, whose key came at `at_ms` of the real time
  // source: the machine's time is then, so the pass runs from the key (one
  // typed ahead, older than the machine's time, leaves it as it is).
  void ResyncFrom(double at_ms) {
    const double real = at_ms - epoch_ms_;
    if (real > machine_ms_) machine_ms_ = real;
    synced_ = true;
  }
  // How far the machine is ahead of real time, ms (negative when behind).
  double AheadMs() const { return machine_ms_ - RealMs(); }

  static constexpr double MaxBehindMs = 20;

 private:
  TimeSource source_;
  double epoch_ms_;
  double machine_ms_ = 0;
  bool synced_ = false;
  int fell_behind_ = 0;
};

}  // namespace desktop
