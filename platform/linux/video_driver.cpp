#include "platform/linux/video_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/quiet_stderr.h"
#include "platform/linux/wayland_globals.h"

namespace linux_machine {

namespace {

bool ShowsNoWindow(const char* driver) {
  const std::string name = driver != nullptr ? driver : "";
  return name.empty() || name == "offscreen" || name == "dummy" || name == "evdev";
}

// The driver a person expects: the session's own Wayland display where it
// answers and offers what SDL needs (SDL 2.26's X11 driver comes first in its
// own order), else X11; no drivers that show no window.
std::vector<std::string> DriverOrder() {
  std::vector<std::string> order;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!ShowsNoWindow(name)) order.emplace_back(name);
  }
  const auto wayland = std::find(order.begin(), order.end(), "wayland");
  if (wayland != order.end()) std::rotate(order.begin(), wayland, wayland + 1);
  return order;
}

// SDL 2.26 makes every Wayland window a GL window, loading libEGL and libGL
// as it does (our picture needs neither): where they are missing no window
// can be made there, and the driver is not taken (with SDL's reason).
hosted::Result<void> MakeTrialWindow() {
  SDL_Window* trial = SDL_CreateWindow("VolGauge", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (trial == nullptr) return hosted::Failure{SDL_GetError()};
  SDL_DestroyWindow(trial);
  return {};
}

// Starts SDL's video with driver `name`; else why not.
hosted::Result<void> StartDriver(const std::string& name) {
  // SDL's Wayland driver crashes on a compositor without a seat.
  if (name == "wayland") {
    if (auto usable = CheckWaylandDisplay(); !usable) return usable;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return hosted::Failure{SDL_GetError()};
  hosted::Result<void> started;
  if (ShowsNoWindow(SDL_GetCurrentVideoDriver())) {
    started = hosted::Failure{"shows no window"};
  } else if (std::string(SDL_GetCurrentVideoDriver()) == "wayland") {
    if (const auto trial = MakeTrialWindow(); !trial)
      started = hosted::Failure{"no window can be made: " + trial.Error()};
  }
  if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return started;
}

}  // namespace

hosted::Result<void> StartVideoDriver() {
  QuietStandardError quiet;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    const auto started = StartDriver(asked);
    if (!started) return hosted::Failure{std::string("SDL_VIDEODRIVER=") + asked + ": " + started.Error()};
    return {};
  }
  std::string why;  // each driver tried and SDL's answer
  for (const std::string& name : DriverOrder()) {
    const auto started = StartDriver(name);
    if (started) return {};
    why += (why.empty() ? "" : "; ") + name + ": " + started.Error();
  }
  return hosted::Failure{why.empty() ? "SDL has no video driver" : why};
}

}  // namespace linux_machine
