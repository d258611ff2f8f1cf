#include "platform/linux/sdl_window.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/graphics/palette.h"
#include "platform/linux/alt_enter.h"
#include "platform/linux/key_table.h"
#include "platform/desktop/picture.h"
#include "platform/desktop/start_trace.h"
#include "platform/linux/video_driver.h"
#include "platform/linux/wayland_picture.h"
#include "platform/linux/window_icon.h"
#include "platform/linux/x11_faults.h"
#include "platform/linux/x11_keys.h"

namespace linux_machine {

namespace {
Uint32 WakeEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// On Wayland the picture goes in buffers of our own (wayland_picture.h).
bool on_wayland = false;

// SDL 2.26's own wait on Wayland (SDL_WaitEvent, SDL_WaitEventTimeout) asks
// the compositor for a round trip whenever an event comes while it waits, to
// wake itself, and never frees the callback that leaves: about 200 bytes a
// key. There the program waits itself, on the display's descriptor and on
// this one, which Wake writes, and SDL only takes in what came.
std::atomic<int> wayland_wake{-1};

// While a key that repeats is held, SDL makes its repeats itself on Wayland
// when it looks at its events: a wait then looks again at least this often.
constexpr int RepeatLookMs = 4;

bool Repeats(SDL_Scancode scancode) {
  return !(scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) && scancode != SDL_SCANCODE_CAPSLOCK &&
         scancode != SDL_SCANCODE_NUMLOCKCLEAR && scancode != SDL_SCANCODE_SCROLLLOCK &&
         scancode != SDL_SCANCODE_UNKNOWN;
}
}  // namespace

struct Window::State {
  SDL_Window* window = nullptr;
  WaylandPicture wayland;  // Wayland only
  VideoMode mode;
  const std::vector<uint8_t>* pixels = nullptr;
  Uint32 palette[16] = {};
  std::vector<Uint32> argb;  // for a window of another format: the picture before conversion
  bool redraw = true;        // the whole window is drawn at the next present
  bool capping = false;      // asked the window back within the displays
  bool fullscreen = false;
  bool key_repeat = false;  // the last key down was an auto-repeat: so is its text
  bool fullscreen_by_size = false;  // no window manager: the window was sized to the display
  SDL_Rect windowed{};              // where it was before
  AltEnterFilter alt_enter;
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;       // Wayland only: the key SDL may be repeating
  bool black_background = false;  // X11: the server paints the window black until the first present

  // Draws window `areas` into `target` (`pitch` pixels a row): the screen's
  // picture where `picture` is, the black border beside it.
  void DrawAreas(const desktop::PictureRect& picture, const std::vector<desktop::PictureRect>& areas,
                 Uint32* target, int pitch) const {
    const auto colour = [this](uint8_t number) { return palette[number]; };
    for (const desktop::PictureRect& area : areas)
      desktop::ScaleScreenPart(pixels->data(), mode.width, mode.height, picture, area,
                               target + static_cast<size_t>(area.y) * pitch + area.x, pitch, colour,
                               std::optional<Uint32>(Black));
  }
  static constexpr Uint32 Black = 0xFF000000u;
};

namespace {

constexpr const char* AppId = "org.volgauge.volgauge";  // the desktop file's id

// The rectangle that holds every display, so that a window never needs more
// memory than all of them show.
SDL_Rect AllDisplays() {
  SDL_Rect all{};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0) SDL_UnionRect(&all, &bounds, &all);
  }
  return all;
}

// X11's window surface made and its shared memory's pages mapped while the
// program's first drawing is still to come, so that the first present only
// draws and sends: mapping them takes 1 to 2 ms at 640 x 480, about 20 at 2560 x 1920.
void ReadyX11Surface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->pixels == nullptr) return;
  const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
#ifdef MADV_POPULATE_WRITE
  if (madvise(surface->pixels, bytes, MADV_POPULATE_WRITE) == 0) return;
#endif
  std::memset(surface->pixels, 0, bytes);  // not page-aligned (no shared memory), or an older kernel
}

}  // namespace

Window::Window() : state_(std::make_unique<State>()) {}
Window::~Window() { Close(); }

hosted::Result<void> Window::StartVideo(void (*display_lost)()) {
  desktop::TraceStart("video");
  CatchX11Faults(display_lost);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C is the program's Ctrl-Break
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's class and app id name the desktop file, for its name and icon.
  setenv("SDL_VIDEO_X11_WMCLASS", AppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", AppId, 0);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    return hosted::Failure{std::string("SDL events: ") + SDL_GetError()};
  WakeEventType();
  if (auto started = StartVideoDriver(); !started) return started;
  desktop::TraceStart("display");
  // X11's own window surface is shared memory with the server, and a present
  // sends only the rectangles it names: no GL, a fast start, little memory.
  const bool x11 = std::string(SDL_GetCurrentVideoDriver()) == "x11";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, x11 ? "0" : "1");
  // Wayland's driver in SDL 2.26 has no window surface of its own: there the
  // picture goes in shared memory of our own, sent as X11's is, only where it
  // changed (wayland_picture.h).
  on_wayland = std::string(SDL_GetCurrentVideoDriver()) == "wayland";
  if (on_wayland && wayland_wake < 0) wayland_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return {};
}

void Window::Wake() {
  SDL_Event event{};
  event.type = WakeEventType();
  SDL_PushEvent(&event);
  if (const int fd = wayland_wake; fd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);  // full: already awake
  }
}

hosted::Result<void> Window::Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) {
  Close();
  State& s = *state_;
  s.mode = mode;
  s.pixels = pixels;
  s.redraw = true;
  s.fullscreen = s.fullscreen_by_size = false;
  s.alt_enter.EnterUp();
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = PaletteColour(mode.layout, static_cast<uint8_t>(c));
    s.palette[c] = 0xFF000000u | (Uint32{rgb.r} << 16) | (Uint32{rgb.g} << 8) | rgb.b;
  }
  // Sized before it is shown, in display pixels; a new run starts afresh.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  desktop::WindowSize size = desktop::OpeningSize(mode.width, usable.w, usable.h, 1);
  desktop::TraceStart("window");
  s.window = SDL_CreateWindow("VolGauge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                              size.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) return hosted::Failure{SDL_GetError()};
  WatchX11Window(s.window);
  if (on_wayland) {
    // Drawn whenever the compositor is ready for it, also while SDL waits for events.
    const auto paint = [&s](int w, int h, const std::vector<PixelRect>& areas, uint32_t* target, int pitch) {
      std::vector<desktop::PictureRect> rects;
      rects.reserve(areas.size());
      for (const PixelRect& r : areas) rects.push_back({r.x, r.y, r.w, r.h});
      s.DrawAreas(desktop::FitPicture(w, h), rects, target, pitch);
    };
    if (auto opened = s.wayland.Open(s.window, paint); !opened) {
      Close();
      return opened;
    }
  }
  GiveWindowOurIcon(s.window);
  const SDL_Rect all = AllDisplays();
  if (all.w > 0 && all.h > 0) SDL_SetWindowMaximumSize(s.window, all.w, all.h);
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
  s.black_background = !on_wayland && PaintX11Background(s.window, true);
  SDL_ShowWindow(s.window);
  desktop::TraceStart("mapped");
  SDL_StartTextInput();
  // Elsewhere the blank screen is sent as the first picture.
  if (!s.black_background) Present({});
  else ReadyX11Surface(s.window);
  return {};
}

void Window::SetTitle(const std::string& title) {
  if (state_->window != nullptr) SDL_SetWindowTitle(state_->window, title.c_str());
}

void Window::Close() {
  if (state_->window == nullptr) return;
  state_->wayland.Close();
  // SDL would go on with requests about a window that no longer exists.
  if (!X11WindowGone()) {
    ForgetX11Window();
    SDL_DestroyWindow(state_->window);
  }
  state_->window = nullptr;
  state_->held = SDL_SCANCODE_UNKNOWN;
}

bool Window::IsOpen() const { return state_->window != nullptr; }

void Window::Present(const std::vector<ScreenRect>& changed) {
  State& s = *state_;
  if (s.window == nullptr || s.pixels == nullptr || X11WindowGone()) return;
  if (on_wayland) {
    PresentWayland(changed);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return;
  const int w = surface->w, h = surface->h;
  const desktop::PictureRect picture = desktop::FitPicture(w, h);
  // The window pixels to draw: all of them, or those that show what changed.
  std::vector<desktop::PictureRect> areas;
  if (s.redraw) {
    areas.push_back({0, 0, w, h});
  } else {
    areas = desktop::AreasShowing(changed, picture, s.mode.width, s.mode.height);
    if (areas.empty()) return;
  }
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
  s.DrawAreas(picture, areas, target, target_pitch);
  std::vector<SDL_Rect> sent;
  for (const desktop::PictureRect& area : areas) {
    sent.push_back({area.x, area.y, area.w, area.h});
    if (!direct) {
      const int bytes = SDL_BYTESPERPIXEL(format);
      SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888,
                        s.argb.data() + static_cast<size_t>(area.y) * w + area.x, w * 4, format,
                        static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(area.y) * surface->pitch +
                            static_cast<size_t>(area.x) * bytes,
                        surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(s.window, sent.data(), static_cast<int>(sent.size()));
  desktop::TraceStart("first-present");
  s.redraw = false;
  // From now on a resize leaves the pixels as they are until the next present, as before.
  if (s.black_background) s.black_background = !PaintX11Background(s.window, false);
}

void Window::PresentWayland(const std::vector<ScreenRect>& changed) {
  State& s = *state_;
  int units_w = 0, units_h = 0, w = 0, h = 0;
  SDL_GetWindowSize(s.window, &units_w, &units_h);
  SDL_GetWindowSizeInPixels(s.window, &w, &h);
  if (w <= 0 || h <= 0) return;
  std::vector<PixelRect> areas;
  if (!s.redraw) {
    for (const desktop::PictureRect& r : desktop::AreasShowing(changed, desktop::FitPicture(w, h), s.mode.width, s.mode.height))
      areas.push_back({r.x, r.y, r.w, r.h});
    if (areas.empty()) return;
  }
  s.wayland.Show(w, h, units_w > 0 ? std::max(w / units_w, 1) : 1, s.redraw, areas);
  desktop::TraceStart("first-present");
  s.redraw = false;
}

bool Window::AskWithinDisplays() {
  State& s = *state_;
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  const SDL_Rect all = AllDisplays();
  if (all.w <= 0 || all.h <= 0 || (w <= all.w && h <= all.h)) {
    s.capping = false;
    return false;
  }
  // Asked once: where the window system refuses, the window is drawn as it is.
  if (s.capping) return false;
  s.capping = true;
  SDL_SetWindowSize(s.window, std::min(w, all.w), std::min(h, all.h));
  return true;
}

void Window::ToggleFullScreen() {
  State& s = *state_;
  s.fullscreen = !s.fullscreen;
  if (s.fullscreen) s.fullscreen_by_size = !X11FullScreenByWindowManager(s.window);
  if (!s.fullscreen_by_size) {
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (s.fullscreen) {
    // Nobody answers a request for full screen: the window covers its display itself.
    SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
    SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &display) == 0) {
      SDL_SetWindowPosition(s.window, display.x, display.y);
      SDL_SetWindowSize(s.window, display.w, display.h);
    }
  } else {
    SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    s.fullscreen_by_size = false;
  }
  s.redraw = true;
  Present({});
}

// Waits at most `timeout_ms` (-1: no limit) for the next event, in `event`, as
// SDL_WaitEventTimeout does but without its wait (see wayland_wake): 1 when
// one came, 0 when none came in time, -1 when the connection is broken.
int Window::WaitOnWayland(SDL_Event& event, int timeout_ms) {
  wl_display* display = state_->wayland.Display();
  const bool held = state_->held != SDL_SCANCODE_UNKNOWN;
  const Uint64 start = SDL_GetTicks64();
  for (;;) {
    if (SDL_PollEvent(&event) == 1) return 1;
    // A broken connection stays readable: SDL has told it with its quit.
    if (display == nullptr || wl_display_get_error(display) != 0) return -1;
    // Pushed by another thread after SDL looked.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) continue;
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const Uint64 passed = SDL_GetTicks64() - start;
      if (passed >= static_cast<Uint64>(timeout_ms)) return 0;
      wait_ms = timeout_ms - static_cast<int>(passed);
    }
    if (held) wait_ms = wait_ms < 0 ? RepeatLookMs : std::min(wait_ms, RepeatLookMs);
    // Events already read for SDL's queue: SDL takes them in first.
    if (wl_display_prepare_read(display) != 0) continue;
    // What was drawn while SDL took in the last events (a frame's picture) goes now.
    wl_display_flush(display);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wayland_wake, POLLIN, 0}};
    const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, wait_ms);
    if (ready > 0 && fds[0].revents != 0) {
      wl_display_read_events(display);
    } else {
      wl_display_cancel_read(display);
    }
    if (ready > 0 && fds[1].revents != 0) {
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(fds[1].fd, &count, sizeof count);
    }
  }
}

void Window::TakeWindowEvent(const SDL_Event& event, std::vector<WindowEvent>& happened) {
  State& s = *state_;
  if (event.window.event == SDL_WINDOWEVENT_CLOSE)
    happened.push_back({WindowEvent::Close, {}, 0, 0});
  // What is released while another window has the keys is never told.
  if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    s.alt_enter.FocusLost();
    s.held = SDL_SCANCODE_UNKNOWN;
  }
  if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    s.redraw = true;
    if (!AskWithinDisplays()) Present({});
  }
  // Before the first present the server has painted the blank screen itself.
  if (event.window.event == SDL_WINDOWEVENT_EXPOSED && !s.black_background) {
    // The surface still holds the picture: shown again as it is (the
    // Wayland compositor keeps it itself).
    if (!s.redraw) {
      if (!on_wayland) SDL_UpdateWindowSurface(s.window);
    } else if (!s.capping) {
      Present({});
    }
  }
}

void Window::TakeKeyDown(const SDL_Event& event, std::vector<WindowEvent>& happened) {
  State& s = *state_;
  const auto scancode = event.key.keysym.scancode;
  const uint16_t mods = event.key.keysym.mod;
  s.key_repeat = event.key.repeat != 0;
  if (!s.key_repeat) s.held = Repeats(scancode) ? scancode : SDL_SCANCODE_UNKNOWN;
  if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) {
    const auto verdict = s.alt_enter.EnterDown((mods & KMOD_ALT) != 0, event.key.repeat != 0);
    if (verdict.toggle) ToggleFullScreen();
    if (!verdict.program_key) return;
  }
  if (IsCtrlBreak(scancode, mods)) {
    happened.push_back({WindowEvent::Break, {}, 0, 0});
    return;
  }
  if (auto key = KeyWithoutText(scancode, event.key.keysym.sym, mods)) {
    happened.push_back({WindowEvent::Key, *key, 0, 0, s.key_repeat});
    // Some keys with Ctrl or Alt still come with text: it is not a second key.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT)
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  }
}

std::vector<WindowEvent> Window::Wait(int timeout_ms) {
  std::vector<WindowEvent> happened;
  State& s = *state_;
  if (X11WindowGone()) return {{WindowEvent::Close, {}, 0, 0}};
  SDL_Event event;
  const int waited = on_wayland && s.window != nullptr ? WaitOnWayland(event, timeout_ms)
                    : timeout_ms < 0                  ? SDL_WaitEvent(&event)
                                                      : SDL_WaitEventTimeout(&event, timeout_ms);
  bool have = waited == 1;
  // A wait without a timeout only fails when the display is gone: as a close.
  if (waited < 0 || (!have && timeout_ms < 0)) happened.push_back({WindowEvent::Close, {}, 0, 0});
  for (; have; have = SDL_PollEvent(&event) == 1) {
    switch (event.type) {
      case SDL_QUIT:
        happened.push_back({WindowEvent::Close, {}, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        TakeWindowEvent(event, happened);
        break;
      case SDL_KEYDOWN:
        TakeKeyDown(event, happened);
        break;
      case SDL_KEYUP:
        s.key_repeat = false;
        if (event.key.keysym.scancode == s.held) s.held = SDL_SCANCODE_UNKNOWN;
        if (event.key.keysym.scancode == SDL_SCANCODE_RETURN || event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)
          s.alt_enter.EnterUp();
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
        if (const auto enter = X11EnterOf(event)) {
          const auto which = enter->which == 0 ? AltEnterFilter::Enter::Return : AltEnterFilter::Enter::Keypad;
          if (s.alt_enter.X11Enter(which, enter->press, enter->alt)) ToggleFullScreen();
        }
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
