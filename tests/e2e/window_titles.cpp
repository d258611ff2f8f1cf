// Prints an X window's title (WM_NAME) now and then every time it is set, one line each, until
// the window or the display goes. The program sets its title once a pass is on screen, the same
// text or not, so a check counts the lines to know how many passes were shown.
// The server is grabbed while the watch begins: a title set between asking for its changes and
// reading it would otherwise be printed twice or not at all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool window_gone = false;

int NoteError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow) window_gone = true;
  return 0;
}

void PrintTitle(Display* display, Window window) {
  // Static: GCC 12 takes a local whose address Xlib was handed as dangling.
  static XTextProperty title;
  title = XTextProperty{};
  const bool named = XGetWMName(display, window, &title) != 0 && title.value != nullptr;
  if (!window_gone) {
    if (named) std::fwrite(title.value, 1, title.nitems, stdout);
    std::printf("\n");
    std::fflush(stdout);
  }
  if (named) XFree(title.value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_titles WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_titles: no display\n");
    return 1;
  }
  XSetErrorHandler(NoteError);
  const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XGrabServer(display);
  XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
  XSync(display, False);
  if (!window_gone) PrintTitle(display, window);
  XUngrabServer(display);
  XSync(display, False);
  if (window_gone) {
    std::fprintf(stderr, "window_titles: no window %s\n", argv[1]);
    return 1;
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == DestroyNotify) return 0;
    if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME &&
        event.xproperty.state == PropertyNewValue) {
      PrintTitle(display, window);
      if (window_gone) return 0;
    }
  }
}
