#pragma once
// The window that shows the emulated screen (Win32 and GDI), and the events that reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace windows {

using desktop::WindowEvent;

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Registers the window class; false when Windows gives no window station.
  static bool StartVideo();
  // Any thread: makes a waiting Wait() return.
  static void Wake();

  // Opens the window for `mode`, showing `pixels` (colour numbers, owned by the
  // caller), at the largest whole multiple of the picture that suits the desktop.
  bool Open(const VideoMode& mode, const std::vector<uint8_t>* pixels);
  void SetTitle(const std::string& title);
  void Close();
  bool IsOpen() const;
  // Draws the screen into the window now.
  void Present();
  // Waits at most `timeout_ms` (-1: until something happens) and returns what
  // happened; repaints, resizing, DPI changes and Alt+Enter are handled here.
  std::vector<WindowEvent> Wait(int timeout_ms);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace windows
