#pragma once
// The present scheduler of a windowed screen: it keeps what was drawn since
// the last present and hands it to the window when the present schedule says
// it is due (at most once a display frame), or at once when a person waits
// for the picture.
#include <vector>

#include "platform/desktop/changed_area.h"
#include "platform/desktop/desktop_contract.h"
#include "platform/desktop/present_schedule.h"

namespace desktop {

class ScreenPresenter {
 public:
  explicit ScreenPresenter(DesktopWindow& window) : window_(window) {}

  // A new screen `width` by `height`, shown whole by the window's opening at `real_ms`.
  void NewScreen(int width, int height, double real_ms) {
    changed_.Reset(width, height);
    schedule_.Shown(real_ms);
  }
  // Pixels x1..x2 of row y were drawn; a square (corners included) was drawn.
  void Drawn(int y, int x1, int x2) { changed_.Add(y, x1, x2); }
  void Drawn(int left, int top, int right, int bottom) { changed_.AddRect(left, top, right, bottom); }

  // What changed goes to the window if a frame is due at `real_ms`, or `now`.
  void PresentIfDue(bool now, double real_ms) {
    if (!window_.IsOpen() || changed_.Empty()) return;
    if (!now && !schedule_.Due(real_ms)) return;
    window_.Present(changed_.Take());
    schedule_.Shown(real_ms);
  }
  // How long a machine `ahead_ms` ahead of real time waits now: until the
  // next frame is due where something is to be shown (PresentSchedule::WaitMs).
  double WaitMs(double ahead_ms, double real_ms) const {
    return schedule_.WaitMs(ahead_ms, !changed_.Empty(), real_ms);
  }

 private:
  DesktopWindow& window_;
  ChangedArea changed_;  // drawn since the last present
  PresentSchedule schedule_;
};

}  // namespace desktop
