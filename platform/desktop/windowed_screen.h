#pragma once
// What a desktop machine does between the program and its window, the same on
// every desktop: the emulated screen shown while it is drawn, drawing and
// delays paced on the machine's clock with real time catching up, the speaker
// timed on that clock, and the window's events turned into the program's keys,
// its Ctrl-Break and its end. The program runs on one thread; every blocking
// step pumps the window's events while it waits.
//
// `Window` and `Speaker` are the machine's own (SDL, Win32), with
//   Window:  static void Wake();  bool Open(const VideoMode&, const std::vector<uint8_t>*);
//            void Close();  bool IsOpen() const;  void Present();  void SetTitle(const std::string&);
//            std::vector<WindowEvent> Wait(int timeout_ms);  // -1: until something happens
//   Speaker: void Open(double machine_ms);  void Set(double machine_ms, uint16_t divisor);
//            void Close(int limit_ms);
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/hotspots.h"
#include "platform/desktop/key_input.h"
#include "platform/desktop/machine_clock.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace desktop {

template <class Window, class Speaker>
class WindowedScreen {
 public:
  MachineClock clock;
  Window window;
  Speaker speaker;
  Hotspots hotspots;  // the drive buttons on screen

  const VideoMode& Mode() const { return mode_; }

  // Ctrl-C in the console: the program's Ctrl-Break. Any thread.
  void NoteInterrupt() {
    interrupted_ = true;
    Window::Wake();
  }
  // Asked from outside to end (a signal, the session ending): as a close. Any thread.
  void NoteEndRequest() {
    end_requested_ = true;
    Window::Wake();
  }

  void Start() {
    clock.Resync();
    speaker.Open(clock.NowMs());
  }

  bool EnterGraphics(const VideoMode& mode) {
    mode_ = mode;
    screen_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
    hotspots.Forget();
    last_present_ms_ = clock.RealMs();
    return window.Open(mode, &screen_);
  }

  void WriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    std::fill_n(screen_.begin() + static_cast<ptrdiff_t>(y) * mode_.width + x1, x2 - x1 + 1, colour);
    dirty_ = true;
    ChargeDrawing(SpanCostMs(mode_.layout, x1, x2));
  }
  void NoteDrawCall(const DrawCall& call) { ChargeDrawing(CallCostMs(mode_.layout, call.kind)); }

  void LeaveGraphics() {
    CatchUp();
    window.Close();
  }

  // The screen as it is now, real time caught up with: at a key read, and
  // before a wait a person should see the picture in.
  void ShowNow() {
    CatchUp();
    PresentIfDue(true);
  }
  // While waiting for something else: the window's events handled, the picture kept fresh.
  void Pump() {
    Handle(window.IsOpen() ? window.Wait(0) : std::vector<WindowEvent>{});
    PresentIfDue(false);
  }
  // The person asked for the end (Esc, a close, Ctrl-Break): a wait may give up.
  bool EndAsked() const { return input_.EndAsked(); }

  // The screen's colour numbers, for a machine that draws into them itself; then Touched().
  std::vector<uint8_t>& Pixels() { return screen_; }
  void Touched() { dirty_ = true; }

  KeyPress WaitKey() {
    std::optional<KeyPress> key;
    while (!(key = input_.Next())) {
      if (window.IsOpen()) {
        Handle(window.Wait(-1));
      } else {
        // No window, no keys: only Ctrl-C in the console ends the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Handle({});
      }
    }
    clock.Resync();
    return *key;
  }

  bool BreakPending() {
    Handle({});
    return input_.TakeBreak();
  }

  void SpeakerOn(uint16_t divisor) {
    if (clock.AheadMs() < -MachineClock::MaxBehindMs) clock.Resync();
    if (!input_.Closed()) speaker.Set(clock.NowMs(), divisor);
  }
  void SpeakerOff() { speaker.Set(clock.NowMs(), 0); }

  void Delay(uint16_t ms) {
    if (input_.Closed()) return;
    clock.Charge(ms);
    CatchUp();
  }

  // Before the program ends: what is still to sound is heard, unless the window was closed.
  void End() {
    speaker.Close(input_.Closed() ? 0 : 1000);
    window.Close();
  }

 private:
  void Handle(const std::vector<WindowEvent>& events) {
    for (const auto& event : events) {
      switch (event.kind) {
        case WindowEvent::Key:
          input_.Key(event.key);
          break;
        case WindowEvent::Break:
          input_.Break();
          break;
        case WindowEvent::Close:
          end_requested_ = true;
          break;
        case WindowEvent::Click:
          if (auto key = hotspots.KeyAt(event.x, event.y)) input_.Key({*key, 0, false});
          break;
        case WindowEvent::Wake:
          break;
      }
    }
    if (interrupted_.exchange(false)) input_.Break();
    if (end_requested_.exchange(false) && !input_.Closed()) {
      input_.Close();
      window.Close();
      speaker.Set(clock.NowMs(), 0);
    }
  }

  void PresentIfDue(bool now) {
    if (!window.IsOpen() || !dirty_) return;
    const double real = clock.RealMs();
    if (!now && real - last_present_ms_ < 15) return;
    window.Present();
    dirty_ = false;
    last_present_ms_ = real;
  }

  // Real time catches up with the machine, the window showing the drawing meanwhile.
  void CatchUp() {
    if (input_.Closed()) return;
    for (double ahead = clock.AheadMs(); ahead > 0; ahead = clock.AheadMs()) {
      PresentIfDue(false);
      const int wait_ms = static_cast<int>(std::ceil(std::min(ahead, 15.0)));
      if (window.IsOpen()) {
        Handle(window.Wait(wait_ms));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
      }
    }
  }

  // Drawing takes the emulated adapter's time; waiting for every few
  // microseconds would only cost, and a couple of ms is not seen.
  void ChargeDrawing(double ms) {
    if (input_.Closed()) return;
    clock.Charge(ms);
    if (clock.AheadMs() > 2) CatchUp();
  }

  KeyInput input_;  // a closed window: every key read is Esc from now on
  std::vector<uint8_t> screen_;  // colour numbers of the current mode
  VideoMode mode_;
  bool dirty_ = false;
  double last_present_ms_ = -1e9;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> end_requested_{false};
};

}  // namespace desktop
