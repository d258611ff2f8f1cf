#pragma once
// The window that shows the emulated screen, and the events that reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

struct WindowEvent {
  enum Kind { Key, Click, Close, Break, Wake } kind = Wake;
  KeyPress key;   // Key
  int x = 0;      // Click: the screen pixel under the pointer
  int y = 0;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video. With SDL_VIDEODRIVER unset, only drivers that show a
  // window are tried (never the invisible offscreen or dummy ones).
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
  // happened; repaints, resizing and Alt+Enter are handled here.
  std::vector<WindowEvent> Wait(int timeout_ms);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
