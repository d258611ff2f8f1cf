// Watches a program's window on an X display for the whole-process figures:
// when a picture is first complete, how long a key takes to change part of it,
// how long a key takes to end the program. Polls the window's pixels (about a
// millisecond a look), so its figures are finer than a screenshot tool's.
//
// usage: frame_probe PID WANT.rgb WIDTH HEIGHT [options]
//   WANT.rgb          the expected picture, raw 8-bit RGB of WIDTH x HEIGHT
//   --region X,Y,W,H  compare only this part (default: all of it)
//   --since-ns NS     report ms since this CLOCK_REALTIME time (default: since the key)
//   --key KEY         focus the window, send KEY (xdotool key syntax), then time from there
//   --exit            after the key, wait for PID to end instead of for the picture
//   --timeout-ms MS   give up after MS (default 5000): prints "timeout", exit status 1
//   --window ID       watch this X window (a nested compositor's output) instead of PID's
// Prints the figure in ms with one decimal.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The viewable top-level window of `pid` that is `w` x `h`, or 0.
Window FindWindow(Display* display, long pid, int w, int h) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr) {
      const long owner = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
      XWindowAttributes attributes;
      if (owner == pid && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable && attributes.width == w && attributes.height == h)
        found = children[i];
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool Matches(Display* display, Window window, const std::vector<unsigned char>& want, int width,
             int x0, int y0, int w, int h) {
  XImage* image = XGetImage(display, window, x0, y0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool same = true;
  for (int y = 0; y < h && same; ++y)
    for (int x = 0; x < w && same; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char* rgb = &want[(static_cast<size_t>(y0 + y) * width + x0 + x) * 3];
      same = ((pixel >> 16) & 0xFF) == rgb[0] && ((pixel >> 8) & 0xFF) == rgb[1] &&
             (pixel & 0xFF) == rgb[2];
    }
  XDestroyImage(image);
  return same;
}

bool Ended(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

int ErrorHandler(Display*, XErrorEvent*) { return 0; }  // the window may go at any time

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: frame_probe PID WANT.rgb WIDTH HEIGHT [options]\n");
    return 2;
  }
  const long pid = std::atol(argv[1]);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  int rx = 0, ry = 0, rw = width, rh = height;
  double since_ms = -1, timeout_ms = 5000;
  std::string key;
  bool wait_exit = false;
  Window given = 0;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--region") {
      std::sscanf(value, "%d,%d,%d,%d", &rx, &ry, &rw, &rh);
      ++i;
    } else if (option == "--since-ns") {
      since_ms = std::atof(value) / 1e6;
      ++i;
    } else if (option == "--key") {
      key = value;
      ++i;
    } else if (option == "--timeout-ms") {
      timeout_ms = std::atof(value);
      ++i;
    } else if (option == "--window") {
      given = std::strtoul(value, nullptr, 0);
      ++i;
    } else if (option == "--exit") {
      wait_exit = true;
    }
  }
  std::ifstream file(argv[2], std::ios::binary);
  std::vector<unsigned char> want((std::istreambuf_iterator<char>(file)), {});
  if (want.size() != static_cast<size_t>(width) * height * 3) {
    std::fprintf(stderr, "frame_probe: %s is not %dx%d RGB\n", argv[2], width, height);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XSetErrorHandler(ErrorHandler);
  const double start = NowMs();
  const auto expired = [&] { return NowMs() - start > timeout_ms; };
  Window window = given;
  while (window == 0 && (window = FindWindow(display, pid, width, height)) == 0) {
    if (expired() || Ended(pid)) return std::puts("timeout"), 1;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (!key.empty()) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    const std::string command = "xdotool key --delay 0 " + key;
    if (std::system(command.c_str()) != 0) return 2;
    if (since_ms < 0) since_ms = NowMs();  // the key has reached the server
  }
  if (since_ms < 0) since_ms = start;
  for (;;) {
    if (wait_exit ? Ended(pid) : Matches(display, window, want, width, rx, ry, rw, rh)) break;
    if (expired() || (!wait_exit && Ended(pid))) return std::puts("timeout"), 1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::printf("%.1f\n", NowMs() - since_ms);
  XCloseDisplay(display);
  return 0;
}
