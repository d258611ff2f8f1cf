// Watches a program's window on an X display for the whole-process figures:
// when a picture is first complete, how long a key takes to change part of it,
// how long a key takes to end the program. It asks the server for nothing
// while nothing happens: the server tells it of each drawing on the window
// (DAMAGE), and only once the drawing has paused for a moment (Settle) does it
// read back the pixels drawn since, and only those (through shared memory), to
// compare them with the picture wanted. A figure is the moment the last drawing before the match
// was reported, so the pause and the comparison add nothing to it. A key is
// timed from the moment its press reaches the window (the probe listens for it
// beside the program); the end of a process from its pidfd.
//
// usage: frame_probe PID WANT.rgb WIDTH HEIGHT [options]
//   WANT.rgb          the expected picture, raw 8-bit RGB of WIDTH x HEIGHT
//   --region X,Y,W,H  compare only this part (default: all of it)
//   --since-ns NS     report ms since this CLOCK_REALTIME time (default: since the key)
//   --gate FIFO       the program waits to start until the probe, ready, opens FIFO and writes a
//                     line to it: report ms since then
//   --key KEY         focus the window, send KEY (xdotool key syntax), then time from its press
//   --exit            after the key, wait for PID to end instead of for the picture
//   --timeout-ms MS   give up after MS (default 5000): prints "timeout", exit status 1
//   --window ID       watch this X window (a nested compositor's output) instead of PID's
//   --mapped          also print, after the figure, when the program's window was first seen
//                     mapped (ms), where the probe found it itself (not with --window)
// Prints the figure in ms with one decimal.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// How long the drawing must pause before the pixels are read back: a present
// of several rectangles arrives as one burst, well within it.
constexpr double SettleMs = 1.0;

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

Box Intersection(const Box& a, const Box& b) {
  const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
  const int x2 = std::min(a.x + a.w, b.x + b.w), y2 = std::min(a.y + a.h, b.y + b.h);
  return {x1, y1, x2 - x1, y2 - y1};
}

Box Union(const Box& a, const Box& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
  const int x2 = std::max(a.x + a.w, b.x + b.w), y2 = std::max(a.y + a.h, b.y + b.h);
  return {x1, y1, x2 - x1, y2 - y1};
}

// Whether `window` is `pid`'s, viewable and `w` x `h`.
bool IsProgramWindow(Display* display, Window window, long pid, int w, int h) {
  static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool owned = false;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && items == 1)
    owned = static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data != nullptr) XFree(data);
  XWindowAttributes attributes;
  return owned && XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable && attributes.width == w && attributes.height == h;
}

bool Ended(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

int ErrorHandler(Display*, XErrorEvent*) { return 0; }  // the window may go at any time

// The window's pixels as far as they are known: read back where drawn.
class Mirror {
 public:
  Mirror(const unsigned char* want, int width, int height, Box region)
      : want_(want), width_(width), height_(height), region_(region) {}

  // Reads `box` of `window` and tells whether the region is now the wanted
  // picture, every pixel of it read at least once: a pixel nothing has drawn
  // since the window was made may be left over from an earlier window.
  bool ReadAndCompare(Display* display, Window window, Box box) {
    if (pixels_.empty()) {
      pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
      read_.resize(static_cast<size_t>(width_) * height_);
    }
    box = Intersection(box, region_);
    if (!box.Empty()) {
      XImage* image = Grab(display, window, box);
      if (image == nullptr) return false;
      const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                         image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                         image->byte_order == LSBFirst;
      for (int y = 0; y < box.h; ++y) {
        unsigned char* out = &pixels_[(static_cast<size_t>(box.y + y) * width_ + box.x) * 3];
        const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
        for (int x = 0; x < box.w; ++x, out += 3) {
          const unsigned long pixel = plain ? row[x] : XGetPixel(image, x, y);
          out[0] = static_cast<unsigned char>(pixel >> 16);
          out[1] = static_cast<unsigned char>(pixel >> 8);
          out[2] = static_cast<unsigned char>(pixel);
        }
        std::fill_n(&read_[static_cast<size_t>(box.y + y) * width_ + box.x], box.w, 1);
      }
      if (image->obdata != nullptr) image->data = nullptr;  // the shared segment stays
      XDestroyImage(image);
    }
    for (int y = region_.y; y < region_.y + region_.h; ++y) {
      const size_t at = static_cast<size_t>(y) * width_ + region_.x;
      if (std::memcmp(&pixels_[at * 3], &want_[at * 3], static_cast<size_t>(region_.w) * 3) != 0) return false;
      if (std::find(&read_[at], &read_[at] + region_.w, 0) != &read_[at] + region_.w) return false;
    }
    return true;
  }
  // Whether `box` of `window` may be the wanted picture, from a few of its
  // rows: a whole read of a large window holds the server up for tens of ms
  // (and with it the program's next present), so it is only made where these
  // rows already match.
  bool MightMatch(Display* display, Window window, Box box) {
    box = Intersection(box, region_);
    constexpr int Rows = 16;
    for (int k = 0; k < Rows && !box.Empty(); ++k) {
      const Box row{box.x, box.y + (2 * k + 1) * box.h / (2 * Rows), box.w, 1};
      XImage* image = Grab(display, window, row);
      if (image == nullptr) return false;
      bool same = true;
      const unsigned char* wanted = &want_[(static_cast<size_t>(row.y) * width_ + row.x) * 3];
      for (int x = 0; x < row.w && same; ++x) {
        const unsigned long pixel = XGetPixel(image, x, 0);
        same = static_cast<unsigned char>(pixel >> 16) == wanted[x * 3] &&
               static_cast<unsigned char>(pixel >> 8) == wanted[x * 3 + 1] &&
               static_cast<unsigned char>(pixel) == wanted[x * 3 + 2];
      }
      if (image->obdata != nullptr) image->data = nullptr;
      XDestroyImage(image);
      if (!same) return false;
    }
    return true;
  }

  ~Mirror() {
    if (shm_.shmaddr != nullptr) shmdt(shm_.shmaddr);
  }

 private:
  // `box` of the window: through shared memory where the server offers it (it
  // copies the pixels once, and only for as long as that takes), else over the
  // connection.
  XImage* Grab(Display* display, Window window, const Box& box) {
    if (!shm_tried_) {
      shm_tried_ = true;
      XWindowAttributes attributes;
      if (XShmQueryExtension(display) && XGetWindowAttributes(display, window, &attributes)) {
        visual_ = attributes.visual;
        depth_ = attributes.depth;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(width_) * height_ * 4, IPC_CREAT | 0600);
        if (shm_.shmid >= 0) {
          shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
          shm_.readOnly = False;
          if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shm_)) shm_.shmaddr = nullptr;
          XSync(display, False);
          shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone with the last detach
        }
      }
    }
    if (shm_.shmaddr != nullptr) {
      XImage* image = XShmCreateImage(display, visual_, static_cast<unsigned>(depth_), ZPixmap, shm_.shmaddr,
                                      &shm_, static_cast<unsigned>(box.w), static_cast<unsigned>(box.h));
      if (image != nullptr && XShmGetImage(display, window, image, box.x, box.y, AllPlanes)) return image;
      if (image != nullptr) {
        image->data = nullptr;
        XDestroyImage(image);
      }
      return nullptr;
    }
    return XGetImage(display, window, box.x, box.y, static_cast<unsigned>(box.w), static_cast<unsigned>(box.h),
                     AllPlanes, ZPixmap);
  }

  XShmSegmentInfo shm_{};
  bool shm_tried_ = false;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  const unsigned char* want_;
  int width_, height_;
  Box region_;
  std::vector<unsigned char> pixels_;
  std::vector<unsigned char> read_;  // 1 where pixels_ holds what was read
};

// Starts xdotool to send `key` without waiting for it.
pid_t SendKey(const std::string& key) {
  std::vector<std::string> words = {"xdotool", "key", "--delay", "0", key};
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: frame_probe PID WANT.rgb WIDTH HEIGHT [options]\n");
    return 2;
  }
  const long pid = std::atol(argv[1]);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  Box region{0, 0, width, height};
  double since_ms = -1, timeout_ms = 5000;
  std::string key, gate;
  bool wait_exit = false, tell_mapped = false;
  Window window = 0;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--region") {
      std::sscanf(value, "%d,%d,%d,%d", &region.x, &region.y, &region.w, &region.h);
      ++i;
    } else if (option == "--since-ns") {
      since_ms = std::atof(value) / 1e6;
      ++i;
    } else if (option == "--gate") {
      gate = value;
      ++i;
    } else if (option == "--key") {
      key = value;
      ++i;
    } else if (option == "--timeout-ms") {
      timeout_ms = std::atof(value);
      ++i;
    } else if (option == "--window") {
      window = std::strtoul(value, nullptr, 0);
      ++i;
    } else if (option == "--exit") {
      wait_exit = true;
    } else if (option == "--mapped") {
      tell_mapped = true;
    }
  }
  region = Intersection(region, {0, 0, width, height});
  // Ready to be told of the program's window before anything else: the
  // program may be making it already.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "frame_probe: the X server has no DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(ErrorHandler);
  const double start = NowMs();
  const auto expired = [&] { return NowMs() - start > timeout_ms; };
  const Window root = DefaultRootWindow(display);
  if (window == 0) {
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
  }
  // Every top-level window made from now on is watched from its making, so
  // that no drawing on the program's window goes unreported; the drawing seen
  // on each (as one box) until the program's is known.
  std::map<Window, Box> drawn_on;
  std::map<Window, double> drawn_at;
  std::map<Window, Damage> damages;
  const auto watch = [&](Window w) {
    if (damages.count(w) == 0) damages[w] = XDamageCreate(display, w, XDamageReportRawRectangles);
  };
  double mapped_ms = -1;
  const bool first_frame = key.empty() && !wait_exit;
  if (window == 0) {
    Window parent_return = 0, root_return = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root_return, &parent_return, &children, &count)) {
      for (unsigned i = 0; i < count && window == 0; ++i) {
        if (IsProgramWindow(display, children[i], pid, width, height))
          window = children[i];
        else if (first_frame)
          watch(children[i]);  // made just now, perhaps: not yet shown
      }
      if (children != nullptr) XFree(children);
    }
    // Shown before the probe could watch it: its first frame's time is not known.
    if (window != 0 && first_frame) return std::puts("timeout (the window was shown before the probe watched)"), 1;
  }
  // Mapped, not read: the program may be drawing meanwhile, and its drawing is
  // only reported to a probe that is listening.
  const size_t want_size = static_cast<size_t>(width) * height * 3;
  const int want_fd = open(argv[2], O_RDONLY | O_CLOEXEC);
  struct stat want_stat {};
  if (want_fd < 0 || fstat(want_fd, &want_stat) != 0 || static_cast<size_t>(want_stat.st_size) != want_size) {
    std::fprintf(stderr, "frame_probe: %s is not %dx%d RGB\n", argv[2], width, height);
    return 2;
  }
  void* mapped_want = mmap(nullptr, want_size, PROT_READ, MAP_PRIVATE, want_fd, 0);
  close(want_fd);
  if (mapped_want == MAP_FAILED) return 2;
  const auto* want = static_cast<const unsigned char*>(mapped_want);
  if (window != 0) watch(window);
  bool pending = false;
  Box pending_box;
  double last_drawn_ms = NowMs();
  Mirror mirror(want, width, height, region);

  pid_t sender = -1;
  bool key_seen = false;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (!key.empty()) {
    if (window == 0) {
      // The window must be there to be given the key.
      while (window == 0) {
        if (expired() || Ended(pid)) return std::puts("timeout"), 1;
        XEvent event;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) poll(&fd, 1, 10);
        while (XPending(display) > 0) {
          XNextEvent(display, &event);
          if ((event.type == MapNotify || event.type == ConfigureNotify) &&
              IsProgramWindow(display, event.type == MapNotify ? event.xmap.window : event.xconfigure.window, pid,
                              width, height))
            window = event.type == MapNotify ? event.xmap.window : event.xconfigure.window;
        }
      }
      watch(window);
    }
    XSelectInput(display, window, KeyPressMask);
    if (!wait_exit) mirror.ReadAndCompare(display, window, region);  // the picture before the key
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    drawn_on.clear();
    sender = SendKey(key);
    if (sender < 0) return 2;
  }
  if (!gate.empty()) {
    const int fd = open(gate.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 2;
    since_ms = NowMs();
    [[maybe_unused]] const ssize_t written = write(fd, "\n", 1);
    close(fd);
  }
  if (since_ms < 0 && key.empty()) since_ms = start;

  for (;;) {
    // Wait for the server, the process's end, or the end of the drawing's pause.
    int wait_ms = 20;
    if (pending) wait_ms = std::max(0, static_cast<int>(SettleMs - (NowMs() - last_drawn_ms) + 0.999));
    if (XPending(display) == 0) {
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {pidfd, POLLIN, 0}};
      poll(fds, pidfd >= 0 ? 2 : 1, wait_ms);
    }
    const double now = NowMs();
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) {
        const auto& notify = *reinterpret_cast<XDamageNotifyEvent*>(&event);
        const Box box{notify.area.x, notify.area.y, notify.area.width, notify.area.height};
        if (window == 0) {
          drawn_on[notify.drawable] = Union(drawn_on[notify.drawable], box);
          drawn_at[notify.drawable] = now;
        } else if (notify.drawable == window && !Intersection(box, region).Empty() && !wait_exit) {
          pending = true;
          pending_box = Union(pending_box, box);
          last_drawn_ms = now;
        }
      } else if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        if (window == 0) watch(event.xcreatewindow.window);
      } else if (window == 0 && (event.type == MapNotify || event.type == ConfigureNotify)) {
        const Window w = event.type == MapNotify ? event.xmap.window : event.xconfigure.window;
        if (IsProgramWindow(display, w, pid, width, height)) {
          window = w;
          mapped_ms = now;
          watch(window);
          for (auto& [other, damage] : damages)
            if (other != window) XDamageDestroy(display, damage);
          // What was drawn on it before it was known (a window's own
          // background, mapped): compared as drawn then.
          if (!wait_exit && !drawn_on[window].Empty()) {
            pending = true;
            pending_box = drawn_on[window];
            last_drawn_ms = drawn_at[window];
          }
          drawn_on.clear();
          drawn_at.clear();
        }
      } else if (event.type == KeyPress && !key_seen) {
        key_seen = true;
        if (since_ms < 0) since_ms = now;
      }
    }
    if (sender > 0 && waitpid(sender, nullptr, WNOHANG) == sender) {
      sender = -1;
      // No press seen at the window (another window had the keys): from xdotool's end.
      if (since_ms < 0) since_ms = NowMs();
    }
    if (wait_exit && since_ms >= 0 && sender < 0) {
      if (pidfd >= 0) {
        pollfd fd{pidfd, POLLIN, 0};
        if (poll(&fd, 1, 0) > 0) {
          std::printf("%.1f\n", NowMs() - since_ms);
          return 0;
        }
      } else if (Ended(pid)) {
        std::printf("%.1f\n", NowMs() - since_ms);
        return 0;
      }
    }
    if (pending && NowMs() - last_drawn_ms >= SettleMs && window != 0) {
      pending = false;
      const Box box = pending_box;
      pending_box = {};
      if (mirror.MightMatch(display, window, box) && mirror.ReadAndCompare(display, window, box) && since_ms >= 0) {
        if (tell_mapped && mapped_ms >= 0)
          std::printf("%.1f %.1f\n", last_drawn_ms - since_ms, mapped_ms - since_ms);
        else
          std::printf("%.1f\n", last_drawn_ms - since_ms);
        XCloseDisplay(display);
        return 0;
      }
    }
    if (expired() || (!wait_exit && Ended(pid))) {
      if (sender > 0) waitpid(sender, nullptr, 0);
      return std::puts("timeout"), 1;
    }
  }
}
