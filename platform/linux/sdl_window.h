#pragma once
// The window that shows the emulated screen, and the events that reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace linux_machine {

using desktop::WindowEvent;

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video. With SDL_VIDEODRIVER unset, only drivers that show a
  // window are tried (never the invisible offscreen or dummy ones). When the
  // display's connection is lost, `display_lost` is called and must end the
  // process: nothing may talk to that display again.
  static bool StartVideo(void (*display_lost)());
  // Any thread: makes a waiting Wait() return.
  static void Wake();

  // Opens the window for `mode`, showing `pixels` (colour numbers, owned by the
  // caller), at the largest whole multiple of the picture that suits the desktop.
  bool Open(const VideoMode& mode, const std::vector<uint8_t>* pixels);
  void SetTitle(const std::string& title);
  // Closes the window; one destroyed from outside is only let go.
  void Close();
  bool IsOpen() const;
  // Draws the screen into the window now.
  void Present();
  // Waits at most `timeout_ms` (-1: until something happens) and returns what
  // happened; repaints, resizing and Alt+Enter are handled here. A window
  // destroyed from outside is a Close.
  std::vector<WindowEvent> Wait(int timeout_ms);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace linux_machine
