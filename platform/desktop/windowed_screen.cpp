/*
 * Keeps the machine's clock and real time together: drawing and delays charge the clock, and
 * CatchUp waits off its lead while frames are presented and events handled. Window events and the
 * two atomic flags meet in Handle, which turns them into keys, a break or the end. Once the input
 * is closed, charging and catching up return at once, so the program runs on to its end unpaced.
 */
#include "platform/desktop/windowed_screen.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop/debug_report.h"
#include "platform/desktop/pacing.h"

namespace desktop {

double SteadyClockMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WindowedScreen::NoteInterrupt() {
  // The flag goes up before the wake, so that the thread it wakes finds the flag set in Handle.
  interrupted_ = true;
  window_.Wake();
}

void WindowedScreen::NoteEndRequest() {
  end_requested_ = true;
  window_.Wake();
}

void WindowedScreen::Start() { speaker_.Open(clock.NowMs()); }

bool WindowedScreen::EnterGraphics(const VideoMode& mode) {
  mode_ = mode;
  screen_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  presenter_.NewScreen(mode.width, mode.height, clock.RealMs());
  hotspots.Forget();
  return Succeeded(window_.Open(mode, &screen_), "window failed");
}

void WindowedScreen::WriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  // Both ends belong to the span: x1 = 3 and x2 = 5 fill three pixels. Nothing is clipped here, so
  // the span must lie within the mode.
  std::fill_n(screen_.begin() + static_cast<ptrdiff_t>(y) * mode_.width + x1, x2 - x1 + 1, colour);
  presenter_.Drawn(y, x1, x2);
  ChargeDrawing(SpanCostMs(mode_.layout, x1, x2));
}

void WindowedScreen::NoteDrawCall(const DrawCall& call) { ChargeDrawing(CallCostMs(mode_.layout, call.kind)); }

void WindowedScreen::LeaveGraphics() {
  CatchUp();
  window_.Close();
}

void WindowedScreen::ShowNow() {
  CatchUp(true);
  presenter_.PresentIfDue(true, clock.RealMs());
}

void WindowedScreen::Pump() {
  // Without a window Handle still gets an empty list, as it also takes up the flags set by other
  // threads.
  Handle(window_.IsOpen() ? window_.Wait(0) : std::vector<WindowEvent>{});
  presenter_.PresentIfDue(false, clock.RealMs());
}

KeyPress WindowedScreen::WaitKey() {
  std::optional<KeyPress> key;
  input_.Reading(true);
  while (!(key = input_.Next())) {
    if (window_.IsOpen()) {
      Handle(window_.Wait(-1));
    } else {
      // No window, no keys: only Ctrl-C in the console ends the wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Handle({});
    }
  }
  input_.Reading(false);
  // The wait took real time that was not charged to the clock; left standing, it could let the
  // drawing that follows run unpaced.
  clock.Resync();
  return *key;
}

bool WindowedScreen::BreakPending() {
  Handle({});
  return input_.TakeBreak();
}

void WindowedScreen::SpeakerOn(uint16_t divisor) {
  if (clock.AheadMs() < -MachineClock::MaxBehindMs) clock.Resync();
  if (!input_.Closed()) speaker_.Set(clock.NowMs(), divisor);
}

void WindowedScreen::SpeakerOff() { speaker_.Set(clock.NowMs(), 0); }

void WindowedScreen::Delay(uint16_t ms) {
  if (input_.Closed()) return;
  clock.Charge(ms);
  CatchUp();
}

void WindowedScreen::End() {
  window_.Close();
  speaker_.Close(input_.Closed() ? 0 : 1000);
}

void WindowedScreen::Handle(const std::vector<WindowEvent>& events) {
  for (const auto& event : events) {
    switch (event.kind) {
      case WindowEvent::Key:
        input_.Key(event.key, event.repeat);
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
  // The exchange reads and clears in one step, so a request arriving from another thread is not
  // lost between the two.
  if (interrupted_.exchange(false)) input_.Break();
  if (end_requested_.exchange(false) && !input_.Closed()) {
    input_.Close();
    window_.Close();
    speaker_.Set(clock.NowMs(), 0);
  }
}

void WindowedScreen::CatchUp(bool exact) {
  if (input_.Closed()) return;
  // An event can end a wait early, so the lead is measured again each round.
  for (double ahead = clock.AheadMs(); ahead > 0; ahead = clock.AheadMs()) {
    presenter_.PresentIfDue(false, clock.RealMs());
    // Awake again when the next frame is due, so that a fill is seen at the display's pace.
    const double wait = presenter_.WaitMs(ahead, clock.RealMs());
    // A window waits whole milliseconds. Steady drawing rounds up, one wake a
    // step; a picture a person waits for sleeps what is left under one exactly.
    if (exact && wait < 1) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(wait, 0.05)));
      continue;
    }
    // With `exact`, 2.6 ms becomes a window wait of 2, and the remaining 0.6 or so is slept above
    // in the next round.
    const int wait_ms = exact ? static_cast<int>(wait) : PresentSchedule::WholeMs(wait);
    if (window_.IsOpen()) {
      Handle(window_.Wait(wait_ms));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    }
  }
}

void WindowedScreen::ChargeDrawing(double ms) {
  if (input_.Closed()) return;
  clock.Charge(ms);
  // Small costs add up first: from no lead, steps of 0.5 ms wait only once the lead passes 2.
  if (clock.AheadMs() > 2) CatchUp();
}

}  // namespace desktop
