#pragma once
// What a desktop machine does between the program and its window, the same on
// every desktop: the emulated screen shown while it is drawn, drawing and
// delays paced on the machine's clock with real time catching up, the speaker
// timed on that clock, and the window's events turned into the program's keys,
// its Ctrl-Break and its end. The program runs on one thread; every blocking
// step pumps the window's events while it waits. The window and the speaker are
// the machine's own, behind platform/desktop/desktop_contract.h.
//
// Its jobs, each in a type of its own: the machine's clock (MachineClock),
// the key queue (KeyQueue), the drive buttons' hotspots (Hotspots), the present
// scheduler (ScreenPresenter, on PresentSchedule's timing); here the screen's
// colour numbers, the pacing of drawing and delays, and the event pump that
// turns the window's events into keys, a Ctrl-Break or the end.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/desktop/hotspots.h"
#include "platform/desktop/key_queue.h"
#include "platform/desktop/machine_clock.h"
#include "platform/desktop/screen_presenter.h"
#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace desktop {

// The desktops' real time: the steady clock, ms.
double SteadyClockMs();

class WindowedScreen {
 public:
  WindowedScreen(DesktopWindow& window, DesktopSpeaker& speaker)
      : window_(window), speaker_(speaker), presenter_(window) {}
  WindowedScreen(const WindowedScreen&) = delete;
  WindowedScreen& operator=(const WindowedScreen&) = delete;

  MachineClock clock{SteadyClockMs};
  Hotspots hotspots;  // the drive buttons on screen

  const VideoMode& Mode() const { return mode_; }
  void SetTitle(const std::string& title) { window_.SetTitle(title); }

  // Ctrl-C in the console: the program's Ctrl-Break. Any thread.
  void NoteInterrupt();
  // Asked from outside to end (a signal, the session ending): as a close. Any thread.
  void NoteEndRequest();

  // The machine's time runs from the program's start, as a PC draws as soon as
  // the program runs: a window that comes up late costs only its lateness.
  void Start();
  bool EnterGraphics(const VideoMode& mode);
  void WriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour);
  void NoteDrawCall(const DrawCall& call);
  void LeaveGraphics();

  // The screen as it is now, real time caught up with: at a key read, and
  // before a wait a person should see the picture in.
  void ShowNow();
  // While waiting for something else: the window's events handled, the picture kept fresh.
  void Pump();
  // The person asked for the end (Esc, a close, Ctrl-Break): a wait may give up.
  bool EndAsked() const { return input_.EndAsked(); }

  // The screen's colour numbers, for a machine that draws into them itself;
  // then Touched() with the square it wrote.
  std::vector<uint8_t>& Pixels() { return screen_; }
  void Touched(int left, int top, int right, int bottom) { presenter_.Drawn(left, top, right, bottom); }

  KeyPress WaitKey();
  bool BreakPending();

  void SpeakerOn(uint16_t divisor);
  void SpeakerOff();
  void Delay(uint16_t ms);

  // Before the program ends: the window goes at once, then what is still to
  // sound is heard, unless the window was closed.
  void End();

 private:
  // The event pump: what the window reports becomes keys, a Ctrl-Break or the end.
  void Handle(const std::vector<WindowEvent>& events);
  // Real time catches up with the machine, the window showing the drawing
  // meanwhile; `exact`: to a fraction of a millisecond, for a picture a person waits for.
  void CatchUp(bool exact = false);
  // Drawing takes the emulated adapter's time; waiting for every few
  // microseconds would only cost, and a couple of ms is not seen.
  void ChargeDrawing(double ms);

  DesktopWindow& window_;
  DesktopSpeaker& speaker_;
  KeyQueue input_;  // a closed window: every key read is Esc from now on
  std::vector<uint8_t> screen_;  // colour numbers of the current mode
  VideoMode mode_;
  ScreenPresenter presenter_;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> end_requested_{false};
};

}  // namespace desktop
