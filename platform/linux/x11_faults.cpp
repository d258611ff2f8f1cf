#include "platform/linux/x11_faults.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <optional>

namespace linux_machine {

namespace {

void (*display_lost_handler)() = nullptr;
std::atomic<unsigned long> watched_window{0};  // an XID, 0: none
std::atomic<bool> window_gone{false};

// Xlib calls this once the connection is broken; it must not return, or Xlib
// ends the process through exit().
int OnConnectionLost(Display*) {
  display_lost_handler();
  std::_Exit(0);  // not reached: the handler ends the process
}

// A failed request. Those that name the watched window after someone else
// destroyed it tell that it is gone; the others concern requests SDL made on
// the program's behalf, none of which is worth ending the program for.
int OnRequestFailed(Display*, XErrorEvent* error) {
  const unsigned long window = watched_window;
  if (window != 0 && error->resourceid == window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable))
    window_gone = true;
  return 0;
}

struct X11Window {
  Display* display = nullptr;
  unsigned long window = 0;  // an XID
};

// The X connection and window behind an SDL window; nothing on another video driver.
std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

}  // namespace

void CatchX11Faults(void (*display_lost)()) {
  display_lost_handler = display_lost;
  // SDL loads this same libX11 and chains its own error handler to this one.
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnRequestFailed);
}

void WatchX11Window(SDL_Window* window) {
  window_gone = false;
  watched_window = 0;
  const auto x11 = X11WindowOf(window);
  if (!x11) return;
  watched_window = x11->window;
  // X's own events reach the program only as these; DestroyNotify is among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void ForgetX11Window() { watched_window = 0; }

bool IsX11WindowDestroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  const unsigned long window = watched_window;
  if (window == 0 || x.type != DestroyNotify || x.xdestroywindow.window != window) return false;
  window_gone = true;
  return true;
}

bool X11WindowGone() { return window_gone; }

namespace {
// The window a property names, 0 when it names none.
unsigned long WindowProperty(Display* display, unsigned long window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long named = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = *reinterpret_cast<unsigned long*>(data);
  if (data != nullptr) XFree(data);
  return named;
}
}  // namespace

bool PaintX11Background(SDL_Window* window, bool paint) {
  const auto x11 = X11WindowOf(window);
  if (!x11) return false;
  if (paint)
    XSetWindowBackground(x11->display, x11->window, BlackPixel(x11->display, DefaultScreen(x11->display)));
  else
    XSetWindowBackgroundPixmap(x11->display, x11->window, None);
  return true;
}

bool X11FullScreenByWindowManager(SDL_Window* window) {
  const auto x11 = X11WindowOf(window);
  if (!x11) return true;
  Display* display = x11->display;
  // A running manager names a window of its own on the root window, and that
  // window names itself; a name left behind by one that ended names nothing.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const unsigned long manager = WindowProperty(display, DefaultRootWindow(display), check);
  return manager != 0 && WindowProperty(display, manager, check) == manager;
}

}  // namespace linux_machine
