#pragma once
// The window that shows the emulated screen (Win32 and GDI), and the events that reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/desktop/window_event.h"
#include "platform/machine.h"

namespace windows {

using desktop::WindowEvent;

class Window final : public desktop::DesktopWindow {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Registers the window class; false when Windows gives no window station.
  static bool StartVideo();

  // The contract's functions, as desktop::DesktopWindow describes them.
  void Wake() override;  // any thread
  // Opens the window for `mode`, showing `pixels` (colour numbers, owned by the
  // caller), at the largest whole multiple of the picture that suits the desktop.
  bool Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) override;
  void SetTitle(const std::string& title) override;
  void Close() override;
  bool IsOpen() const override;
  // Draws the whole screen into the window now: one stretch of the picture,
  // whatever changed.
  void Present(const std::vector<desktop::ScreenRect>& changed) override;
  // Waits at most `timeout_ms` (-1: until something happens) and returns what
  // happened; repaints, resizing, DPI changes and Alt+Enter are handled here.
  std::vector<WindowEvent> Wait(int timeout_ms) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A function of the contract left out makes the window abstract: said here, at the class.
static_assert(!std::is_abstract_v<Window>, "Window must fulfil desktop::DesktopWindow");

}  // namespace windows
