#pragma once
// What the window and the speaker of a windowed machine offer its windowed
// screen (platform/desktop/windowed_screen.h), and what its drives offer the
// seam's drive and directory calls (platform/desktop/drive_seam.cpp). Each
// machine's own classes (SDL, Win32, the drive views) derive from these and mark every function `override`, so that a
// function left out or changed is a compile error that names this contract.
// A new duty of every window is one more pure function here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/changed_area.h"
#include "platform/desktop/window_event.h"
#include "platform/hosted/disk_space.h"
#include "platform/hosted/result.h"
#include "platform/machine.h"

namespace desktop {

class DesktopWindow {
 public:
  // Any thread: makes a waiting Wait() return.
  virtual void Wake() = 0;
  // Opens the window for `mode`, showing `pixels` (colour numbers, owned by the
  // caller), at the largest whole multiple of the picture that suits the desktop;
  // else why not.
  virtual hosted::Result<void> Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) = 0;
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

// The machine's drives as DOS sees them, by letter ('A' to 'Z'). Nothing here
// may wait on a drive beyond the machine's own limit for a drive call.
class DesktopDrives {
 public:
  virtual char CurrentDrive() const = 0;
  // Selects the drive if it exists.
  virtual void SelectDrive(char letter) = 0;
  // The drive's current directory below its root in DOS form ("" at the root,
  // "UTIL\BIN" below it); 0 means the current drive.
  virtual std::string DosDirectory(char letter) const = 0;
  // A DOS path with an optional leading "X:"; 0 or the DOS error code
  // (platform/dos_errors.h).
  virtual int16_t ChangeDirectory(const std::string& dos_path) = 0;
  // 0 or the DOS error code; `attributes` as DOS reports them.
  virtual int16_t FileAttributes(const std::string& dos_path, uint16_t& attributes) = 0;
  // Where the window's title says a readable drive is, in UTF-8.
  virtual std::string TitleDirectory(char letter) const = 0;

 protected:
  ~DesktopDrives() = default;
};

}  // namespace desktop
