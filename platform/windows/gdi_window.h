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

  // Registers the window class; fails when Windows gives no window station.
  static hosted::Result<void> StartVideo();

  // desktop::DesktopWindow. Present draws the whole screen, one stretch of
  // the picture, whatever changed; Wait also follows the monitor's DPI.
  void Wake() override;
  hosted::Result<void> Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) override;
  void SetTitle(const std::string& title) override;
  void Close() override;
  bool IsOpen() const override;
  void Present(const std::vector<desktop::ScreenRect>& changed) override;
  std::vector<WindowEvent> Wait(int timeout_ms) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A function of the contract left out makes the window abstract: said here, at the class.
static_assert(!std::is_abstract_v<Window>, "Window must fulfil desktop::DesktopWindow");

}  // namespace windows
