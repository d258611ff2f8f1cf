#include "platform/linux/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/graphics/palette.h"
#include "platform/linux/key_table.h"
#include "platform/desktop/debug_report.h"
#include "platform/desktop/picture.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/linux/window_icon.h"
#include "platform/linux/x11_faults.h"

namespace linux_machine {

namespace {
Uint32 WakeEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}
}  // namespace

struct Window::State {
  SDL_Window* window = nullptr;
  VideoMode mode;
  const std::vector<uint8_t>* pixels = nullptr;
  Uint32 palette[16] = {};
  std::vector<Uint32> argb;  // for a window of another format: the picture before conversion
  bool fullscreen = false;
  bool key_repeat = false;  // the last key down was an auto-repeat: so is its text
};

Window::Window() : state_(std::make_unique<State>()) {}
Window::~Window() { Close(); }

bool Window::StartVideo(void (*display_lost)()) {
  CatchX11Faults(display_lost);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C is the program's Ctrl-Break
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // no GL: fast start, little memory
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    desktop::DebugReport("video start failed", std::string("SDL events: ") + SDL_GetError());
    return false;
  }
  WakeEventType();
  std::string why;  // each driver tried and SDL's answer
  const bool started = [&] {
    QuietStandardError quiet;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      why = std::string("SDL_VIDEODRIVER=") + asked + ": " + SDL_GetError();
      return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string name = SDL_GetVideoDriver(i);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      why += (why.empty() ? "" : "; ") + name + ": " + SDL_GetError();
    }
    if (why.empty()) why = "SDL has no video driver";
    return false;
  }();
  if (!started) desktop::DebugReport("video start failed", why);
  return started;
}

void Window::Wake() {
  SDL_Event event{};
  event.type = WakeEventType();
  SDL_PushEvent(&event);
}

bool Window::Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) {
  Close();
  State& s = *state_;
  s.mode = mode;
  s.pixels = pixels;
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = PaletteColour(mode.layout, static_cast<uint8_t>(c));
    s.palette[c] = 0xFF000000u | (Uint32{rgb.r} << 16) | (Uint32{rgb.g} << 8) | rgb.b;
  }
  // Sized before it is shown, in display pixels; a new run starts afresh.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  desktop::WindowSize size = desktop::OpeningSize(mode.width, usable.w, usable.h, 1);
  s.window = SDL_CreateWindow("VolGauge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                              size.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    desktop::DebugReport("window failed", SDL_GetError());
    return false;
  }
  WatchX11Window(s.window);
  GiveWindowOurIcon(s.window);
  // A scaled desktop (Wayland) counts the window in points: size it anew in pixels.
  int units_w = 0, units_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(s.window, &units_w, &units_h);
  SDL_GetWindowSizeInPixels(s.window, &pixels_w, &pixels_h);
  if (units_w > 0 && pixels_w != units_w) {
    size = desktop::OpeningSize(mode.width, usable.w, usable.h,
                                static_cast<double>(pixels_w) / units_w);
    SDL_SetWindowSize(s.window, size.w, size.h);
    SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_ShowWindow(s.window);
  SDL_StartTextInput();
  Present();
  return true;
}

void Window::SetTitle(const std::string& title) {
  if (state_->window != nullptr) SDL_SetWindowTitle(state_->window, title.c_str());
}

void Window::Close() {
  if (state_->window == nullptr) return;
  // SDL would go on with requests about a window that no longer exists.
  if (!X11WindowGone()) {
    ForgetX11Window();
    SDL_DestroyWindow(state_->window);
  }
  state_->window = nullptr;
}

bool Window::IsOpen() const { return state_->window != nullptr; }

void Window::Present() {
  State& s = *state_;
  if (s.window == nullptr || s.pixels == nullptr || X11WindowGone()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return;
  const int w = surface->w, h = surface->h;
  // The usual window formats take the picture as it is drawn; any other gets
  // a converted copy (a window-sized buffer more, so only where needed).
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  Uint32* target = nullptr;
  int target_pitch = w;
  if (direct) {
    target = static_cast<Uint32*>(surface->pixels);
    target_pitch = surface->pitch / 4;
  } else {
    s.argb.resize(static_cast<size_t>(w) * h);
    target = s.argb.data();
  }
  const desktop::PictureRect picture = desktop::FitPicture(w, h);
  // Black beside the picture, then the picture itself.
  for (int y = 0; y < h; ++y) {
    Uint32* out = target + static_cast<size_t>(y) * target_pitch;
    if (y < picture.y || y >= picture.y + picture.h) {
      std::fill_n(out, w, 0xFF000000u);
      continue;
    }
    std::fill_n(out, picture.x, 0xFF000000u);
    std::fill_n(out + picture.x + picture.w, w - picture.x - picture.w, 0xFF000000u);
  }
  desktop::ScaleScreen(s.pixels->data(), s.mode.width, s.mode.height, picture, target, target_pitch,
                       [&](uint8_t colour) { return s.palette[colour]; });
  if (!direct)
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, s.argb.data(), w * 4, format,
                      surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(s.window);
}

std::vector<WindowEvent> Window::Wait(int timeout_ms) {
  std::vector<WindowEvent> happened;
  State& s = *state_;
  if (X11WindowGone()) return {{WindowEvent::Close, {}, 0, 0}};
  SDL_Event event;
  bool have = timeout_ms < 0 ? SDL_WaitEvent(&event) == 1
                             : SDL_WaitEventTimeout(&event, timeout_ms) == 1;
  // A wait without a timeout only fails when the display is gone: as a close.
  if (!have && timeout_ms < 0) happened.push_back({WindowEvent::Close, {}, 0, 0});
  for (; have; have = SDL_PollEvent(&event) == 1) {
    switch (event.type) {
      case SDL_QUIT:
        happened.push_back({WindowEvent::Close, {}, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
          happened.push_back({WindowEvent::Close, {}, 0, 0});
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Present();
        break;
      case SDL_KEYDOWN: {
        const auto scancode = event.key.keysym.scancode;
        const uint16_t mods = event.key.keysym.mod;
        s.key_repeat = event.key.repeat != 0;
        if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) &&
            (mods & KMOD_ALT)) {
          s.fullscreen = !s.fullscreen;
          SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          Present();
          break;
        }
        if (IsCtrlBreak(scancode, mods)) {
          happened.push_back({WindowEvent::Break, {}, 0, 0});
          break;
        }
        if (auto key = KeyWithoutText(scancode, event.key.keysym.sym, mods)) {
          happened.push_back({WindowEvent::Key, *key, 0, 0, s.key_repeat});
          // Some keys with Ctrl or Alt still come with text: it is not a second key.
          SDL_Event next;
          if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
              next.type == SDL_TEXTINPUT)
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        }
        break;
      }
      case SDL_KEYUP:
        s.key_repeat = false;
        break;
      case SDL_TEXTINPUT:
        // Plain ASCII only: the program's font has no other characters.
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          const auto code = static_cast<unsigned char>(*c);
          if (code >= 32 && code < 127)
            happened.push_back({WindowEvent::Key, {code, 0, false}, 0, 0, s.key_repeat});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && s.window != nullptr) {
          int w = 0, h = 0;
          SDL_GetWindowSize(s.window, &w, &h);
          if (const auto at = desktop::ScreenPixelAt(w, h, event.button.x, event.button.y,
                                                     s.mode.width, s.mode.height))
            happened.push_back({WindowEvent::Click, {}, at->x, at->y});
        }
        break;
      case SDL_SYSWMEVENT:
        if (IsX11WindowDestroyed(event)) happened.push_back({WindowEvent::Close, {}, 0, 0});
        break;
      default:
        if (event.type == WakeEventType()) happened.push_back({WindowEvent::Wake, {}, 0, 0});
        break;
    }
  }
  // A request about the window failed while someone else destroyed it.
  const auto is_close = [](const WindowEvent& e) { return e.kind == WindowEvent::Close; };
  if (X11WindowGone() && std::none_of(happened.begin(), happened.end(), is_close))
    happened.push_back({WindowEvent::Close, {}, 0, 0});
  return happened;
}

}  // namespace linux_machine
