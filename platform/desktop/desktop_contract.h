#pragma once
// What the window and the speaker of a windowed machine offer its windowed
// screen (platform/desktop/windowed_screen.h). Each machine's own classes (SDL,
// Win32) derive from these and mark every function `override`, so that a
// function left out or changed is a compile error that names this contract.
// A new duty of every window is one more pure function here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/changed_area.h"
#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace desktop {

class DesktopWindow {
 public:
  // Any thread: makes a waiting Wait() return.
  virtual void Wake() = 0;
  // Opens the window for `mode`, showing `pixels` (colour numbers, owned by the
  // caller), at the largest whole multiple of the picture that suits the desktop.
  virtual bool Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Shows the parts of the screen that changed (in screen pixels) now; the
  // whole window where it was resized or shown anew.
  virtual void Present(const std::vector<ScreenRect>& changed) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Waits at most `timeout_ms` (-1: until something happens) and returns what
  // happened; repaints, resizing and Alt+Enter are the window's own business.
  virtual std::vector<WindowEvent> Wait(int timeout_ms) = 0;

 protected:
  ~DesktopWindow() = default;
};

class DesktopSpeaker {
 public:
  // Makes the speaker ready; without a device it stays silent, quietly.
  virtual void Open(double machine_ms_now) = 0;
  // The speaker on with `divisor` (0: off) from machine time `machine_ms`.
  virtual void Set(double machine_ms, uint16_t divisor) = 0;
  // Waits (at most `limit_ms`) until what was scheduled has been played.
  virtual void Close(int limit_ms) = 0;

 protected:
  ~DesktopSpeaker() = default;
};

}  // namespace desktop
