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
// can be made there, and the driver is not taken (`why` says SDL's reason).
bool MakesWindows(std::string& why) {
  SDL_Window* trial = SDL_CreateWindow("VolGauge", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (trial == nullptr) {
    why = SDL_GetError();
    return false;
  }
  SDL_DestroyWindow(trial);
  return true;
}

// Starts SDL's video with driver `name`; else adds why not to `why`, under `label`.
bool StartDriver(const std::string& name, std::string& why, const std::string& label) {
  const auto failed = [&](const std::string& reason) {
    why += (why.empty() ? "" : "; ") + label + ": " + reason;
    return false;
  };
  // SDL's Wayland driver crashes on a compositor without a seat.
  if (name == "wayland") {
    const std::string lacks = WaylandLacks();
    if (!lacks.empty()) return failed(lacks);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failed(SDL_GetError());
  std::string refused;
  if (ShowsNoWindow(SDL_GetCurrentVideoDriver())) {
    refused = "shows no window";
  } else if (std::string(SDL_GetCurrentVideoDriver()) == "wayland" && !MakesWindows(refused)) {
    refused = "no window can be made: " + refused;
  } else {
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return failed(refused);
}

}  // namespace

bool StartVideoDriver(std::string& why) {
  QuietStandardError quiet;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return StartDriver(asked, why, std::string("SDL_VIDEODRIVER=") + asked);
  for (const std::string& name : DriverOrder())
    if (StartDriver(name, why, name)) return true;
  if (why.empty()) why = "SDL has no video driver";
  return false;
}

}  // namespace linux_machine
