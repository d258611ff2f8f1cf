#include "platform/linux/alt_enter.h"

namespace linux_machine {

AltEnterFilter::Verdict AltEnterFilter::EnterDown(bool alt, bool repeat) {
  if (x11_) {
    const bool taken = x11_taken_;
    x11_taken_ = false;
    return {!taken, false};
  }
  if (!alt && !toggled_) return {true, false};
  const bool toggle = !toggled_ && !repeat;
  toggled_ = true;
  return {false, toggle};
}

bool AltEnterFilter::X11Enter(Enter which, bool press, bool alt) {
  x11_ = true;
  bool& down = x11_down_[static_cast<int>(which)];
  bool& toggled = x11_toggled_[static_cast<int>(which)];
  if (!press) {
    down = toggled = false;
    return false;
  }
  // A press while it is down is its auto-repeat: it toggles nothing, and an
  // Enter held since an Alt+Enter stays the window's.
  const bool toggle = !down && alt;
  toggled = toggled || alt;
  down = true;
  x11_taken_ = toggled;
  return toggle;
}

void AltEnterFilter::FocusLost() {
  for (int i = 0; i < 2; ++i) x11_down_[i] = x11_toggled_[i] = false;
}

}  // namespace linux_machine
