#pragma once
// The window that shows the emulated screen, and the events that reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/desktop/window_event.h"
#include "platform/machine.h"

union SDL_Event;

namespace linux_machine {

using desktop::ScreenRect;
using desktop::WindowEvent;

class Window final : public desktop::DesktopWindow {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video: Wayland where a Wayland display answers, offers what
  // SDL needs and a window can be made there (SDL's Wayland windows need
  // libEGL and libGL), else X11; SDL_VIDEODRIVER chooses instead. A driver that shows
  // no window (offscreen, dummy) is no display; a failure says each driver
  // tried and SDL's answer. When the X display's
  // connection is lost, `display_lost` is called and must end the process:
  // nothing may talk to that display again.
  static hosted::Result<void> StartVideo(void (*display_lost)());

  // desktop::DesktopWindow. A window destroyed from outside is only let go
  // by Close, and Wait reports it as a close.
  void Wake() override;
  hosted::Result<void> Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) override;
  void SetTitle(const std::string& title) override;
  void Close() override;
  bool IsOpen() const override;
  void Present(const std::vector<ScreenRect>& changed) override;
  std::vector<WindowEvent> Wait(int timeout_ms) override;

 private:
  struct State;
  bool AskWithinDisplays();
  void ToggleFullScreen();
  void PresentWayland(const std::vector<ScreenRect>& changed);
  int WaitOnWayland(SDL_Event& event, int timeout_ms);
  // What Wait makes of a window event and of a key press.
  void TakeWindowEvent(const SDL_Event& event, std::vector<WindowEvent>& happened);
  void TakeKeyDown(const SDL_Event& event, std::vector<WindowEvent>& happened);
  std::unique_ptr<State> state_;
};

// A function of the contract left out makes the window abstract: said here, at the class.
static_assert(!std::is_abstract_v<Window>, "Window must fulfil desktop::DesktopWindow");

}  // namespace linux_machine
