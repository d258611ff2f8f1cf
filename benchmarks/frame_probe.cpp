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
//   --gate FIFO       the program waits to start until the probe, ready, opens FIFO and writes a
//                     line to it: report ms since then (with neither it nor --key: since the
//                     probe began)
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
#include <optional>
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
        const size_t at = static_cast<size_t>(x) * 3;
        same = static_cast<unsigned char>(pixel >> 16) == wanted[at] &&
               static_cast<unsigned char>(pixel >> 8) == wanted[at + 1] &&
               static_cast<unsigned char>(pixel) == wanted[at + 2];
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
  args.reserve(words.size() + 1);
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// What the command line asks for.
struct Options {
  long pid = 0;
  const char* want_path = "";
  int width = 0, height = 0;
  Box region;
  double timeout_ms = 5000;
  std::string key, gate;
  bool wait_exit = false, tell_mapped = false;
  Window window = 0;  // 0: the probe finds PID's own
};

// The options of a command line of at least five words.
Options ParseOptions(int argc, char** argv) {
  Options options;
  options.pid = std::atol(argv[1]);
  options.want_path = argv[2];
  options.width = std::atoi(argv[3]);
  options.height = std::atoi(argv[4]);
  const Box whole{0, 0, options.width, options.height};
  options.region = whole;
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--region") {
      Box& region = options.region;
      std::sscanf(value, "%d,%d,%d,%d", &region.x, &region.y, &region.w, &region.h);
      ++i;
    } else if (option == "--gate") {
      options.gate = value;
      ++i;
    } else if (option == "--key") {
      options.key = value;
      ++i;
    } else if (option == "--timeout-ms") {
      options.timeout_ms = std::atof(value);
      ++i;
    } else if (option == "--window") {
      options.window = std::strtoul(value, nullptr, 0);
      ++i;
    } else if (option == "--exit") {
      options.wait_exit = true;
    } else if (option == "--mapped") {
      options.tell_mapped = true;
    }
  }
  options.region = Intersection(options.region, whole);
  return options;
}

// The wanted picture, mapped (nullptr when it cannot be, said on stderr where
// it is not WIDTH x HEIGHT RGB).
const unsigned char* MapWant(const Options& options) {
  const size_t want_size = static_cast<size_t>(options.width) * options.height * 3;
  const int want_fd = open(options.want_path, O_RDONLY | O_CLOEXEC);
  struct stat want_stat {};
  if (want_fd < 0 || fstat(want_fd, &want_stat) != 0 || static_cast<size_t>(want_stat.st_size) != want_size) {
    std::fprintf(stderr, "frame_probe: %s is not %dx%d RGB\n", options.want_path, options.width, options.height);
    return nullptr;
  }
  void* mapped_want = mmap(nullptr, want_size, PROT_READ, MAP_PRIVATE, want_fd, 0);
  close(want_fd);
  if (mapped_want == MAP_FAILED) return nullptr;
  return static_cast<const unsigned char*>(mapped_want);
}

// Returned by a step that does not end the probe; any other value is its exit status.
constexpr int GoOn = -1;

// What the probe knows of the display and the program as it watches.
struct Probe {
  explicit Probe(const Options& given) : options(given), window(given.window) {}

  const Options& options;
  Display* display = nullptr;
  int damage_event = 0;
  Window root = 0;
  Window window;  // the program's, once known
  double start_ms = 0;  // when the probe was ready: the timeout and the first frame count from it
  double since_ms = -1;  // what the figure counts from, once known (else < 0)
  // Every top-level window made from now on is watched from its making, so
  // that no drawing on the program's window goes unreported; the drawing seen
  // on each (as one box) until the program's is known.
  std::map<Window, Box> drawn_on;
  std::map<Window, double> drawn_at;
  std::map<Window, Damage> damages;
  double mapped_ms = -1;
  bool pending = false;  // drawn on since the last comparison
  Box pending_box;
  double last_drawn_ms = 0;
  std::optional<Mirror> mirror;
  pid_t sender = -1;  // xdotool, until it is seen to end
  bool key_seen = false;
  int pidfd = -1;

  bool FirstFrame() const { return options.key.empty() && !options.wait_exit; }
  bool Expired() const { return NowMs() - start_ms > options.timeout_ms; }
  void Watch(Window w) {
    if (damages.count(w) == 0) damages[w] = XDamageCreate(display, w, XDamageReportRawRectangles);
  }

  // Ready to be told of the program's window before anything else: the
  // program may be making it already.
  int Connect() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    int damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
      std::fprintf(stderr, "frame_probe: the X server has no DAMAGE extension\n");
      return 2;
    }
    XSetErrorHandler(ErrorHandler);
    start_ms = NowMs();
    root = DefaultRootWindow(display);
    if (window == 0) {
      XSelectInput(display, root, SubstructureNotifyMask);
      XSync(display, False);
    }
    return GoOn;
  }

  // The program's window if it is made already; the others watched, for a first frame.
  int FindMadeWindow() {
    if (window != 0) return GoOn;
    Window parent_return = 0, root_return = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root_return, &parent_return, &children, &count)) {
      for (unsigned i = 0; i < count && window == 0; ++i) {
        if (IsProgramWindow(display, children[i], options.pid, options.width, options.height))
          window = children[i];
        else if (FirstFrame())
          Watch(children[i]);  // made just now, perhaps: not yet shown
      }
      if (children != nullptr) XFree(children);
    }
    // Shown before the probe could watch it: its first frame's time is not known.
    if (window != 0 && FirstFrame()) return std::puts("timeout (the window was shown before the probe watched)"), 1;
    return GoOn;
  }

  void StartWatching(const unsigned char* want) {
    if (window != 0) Watch(window);
    last_drawn_ms = NowMs();
    mirror.emplace(want, options.width, options.height, options.region);
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(options.pid), 0));
  }

  // The window must be there to be given the key.
  int AwaitWindow() {
    while (window == 0) {
      if (Expired() || Ended(options.pid)) return std::puts("timeout"), 1;
      XEvent event;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      if (XPending(display) == 0) poll(&fd, 1, 10);
      while (XPending(display) > 0) {
        XNextEvent(display, &event);
        if ((event.type == MapNotify || event.type == ConfigureNotify) &&
            IsProgramWindow(display, event.type == MapNotify ? event.xmap.window : event.xconfigure.window,
                            options.pid, options.width, options.height))
          window = event.type == MapNotify ? event.xmap.window : event.xconfigure.window;
      }
    }
    Watch(window);
    return GoOn;
  }

  int SendTheKey() {
    if (window == 0) {
      if (const int status = AwaitWindow(); status != GoOn) return status;
    }
    XSelectInput(display, window, KeyPressMask);
    if (!options.wait_exit) mirror->ReadAndCompare(display, window, options.region);  // the picture before the key
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    drawn_on.clear();
    sender = SendKey(options.key);
    if (sender < 0) return 2;
    return GoOn;
  }

  int OpenGate() {
    const int fd = open(options.gate.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 2;
    since_ms = NowMs();
    [[maybe_unused]] const ssize_t written = write(fd, "\n", 1);
    close(fd);
    return GoOn;
  }

  // Waits for the server, the process's end, or the end of the drawing's pause.
  void Wait() const {
    int wait_ms = 20;
    if (pending) wait_ms = std::max(0, static_cast<int>(SettleMs - (NowMs() - last_drawn_ms) + 0.999));
    if (XPending(display) == 0) {
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {pidfd, POLLIN, 0}};
      poll(fds, pidfd >= 0 ? 2 : 1, wait_ms);
    }
  }

  void Drawn(const XDamageNotifyEvent& notify, double now) {
    const Box box{notify.area.x, notify.area.y, notify.area.width, notify.area.height};
    if (window == 0) {
      drawn_on[notify.drawable] = Union(drawn_on[notify.drawable], box);
      drawn_at[notify.drawable] = now;
    } else if (notify.drawable == window && !Intersection(box, options.region).Empty() && !options.wait_exit) {
      pending = true;
      pending_box = Union(pending_box, box);
      last_drawn_ms = now;
    }
  }

  // `w` is shown: whether it is the program's, and what was drawn on it.
  void Shown(Window w, double now) {
    if (!IsProgramWindow(display, w, options.pid, options.width, options.height)) return;
    window = w;
    mapped_ms = now;
    Watch(window);
    for (auto& [other, damage] : damages)
      if (other != window) XDamageDestroy(display, damage);
    // What was drawn on it before it was known (a window's own
    // background, mapped): compared as drawn then.
    if (!options.wait_exit && !drawn_on[window].Empty()) {
      pending = true;
      pending_box = drawn_on[window];
      last_drawn_ms = drawn_at[window];
    }
    drawn_on.clear();
    drawn_at.clear();
  }

  // Takes one event from the server, which told of it by `now`.
  void TakeEvent(double now) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == damage_event + XDamageNotify) {
      Drawn(*reinterpret_cast<XDamageNotifyEvent*>(&event), now);
    } else if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      if (window == 0) Watch(event.xcreatewindow.window);
    } else if (window == 0 && (event.type == MapNotify || event.type == ConfigureNotify)) {
      Shown(event.type == MapNotify ? event.xmap.window : event.xconfigure.window, now);
    } else if (event.type == KeyPress && !key_seen) {
      key_seen = true;
      if (since_ms < 0) since_ms = now;
    }
  }

  void ReapSender() {
    if (sender > 0 && waitpid(sender, nullptr, WNOHANG) == sender) {
      sender = -1;
      // No press seen at the window (another window had the keys): from xdotool's end.
      if (since_ms < 0) since_ms = NowMs();
    }
  }

  // With --exit, once the key is sent: the process's end, the moment it is seen.
  int ExitSeen() const {
    if (!options.wait_exit || since_ms < 0) return GoOn;
    if (pidfd >= 0) {
      pollfd fd{pidfd, POLLIN, 0};
      if (poll(&fd, 1, 0) > 0) {
        std::printf("%.1f\n", NowMs() - since_ms);
        return 0;
      }
    } else if (Ended(options.pid)) {
      std::printf("%.1f\n", NowMs() - since_ms);
      return 0;
    }
    return GoOn;
  }

  // Once the drawing has paused: whether the picture is now the wanted one.
  int PictureSettled() {
    if (!pending || NowMs() - last_drawn_ms < SettleMs || window == 0) return GoOn;
    pending = false;
    const Box box = pending_box;
    // Not yet like the picture: the box stays, to be read with the next drawing's.
    if (!mirror->MightMatch(display, window, box)) return GoOn;
    pending_box = {};
    if (mirror->ReadAndCompare(display, window, box) && since_ms >= 0) {
      if (options.tell_mapped && mapped_ms >= 0)
        std::printf("%.1f %.1f\n", last_drawn_ms - since_ms, mapped_ms - since_ms);
      else
        std::printf("%.1f\n", last_drawn_ms - since_ms);
      XCloseDisplay(display);
      return 0;
    }
    return GoOn;
  }

  int TimedOut() const {
    if (!Expired() && (options.wait_exit || !Ended(options.pid))) return GoOn;
    if (sender > 0) waitpid(sender, nullptr, 0);
    return std::puts("timeout"), 1;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: frame_probe PID WANT.rgb WIDTH HEIGHT [options]\n");
    return 2;
  }
  const Options options = ParseOptions(argc, argv);
  Probe probe(options);
  if (const int status = probe.Connect(); status != GoOn) return status;
  if (const int status = probe.FindMadeWindow(); status != GoOn) return status;
  // Mapped, not read: the program may be drawing meanwhile, and its drawing is
  // only reported to a probe that is listening.
  const unsigned char* want = MapWant(options);
  if (want == nullptr) return 2;
  probe.StartWatching(want);
  if (!options.key.empty()) {
    if (const int status = probe.SendTheKey(); status != GoOn) return status;
  }
  if (!options.gate.empty()) {
    if (const int status = probe.OpenGate(); status != GoOn) return status;
  }
  if (probe.since_ms < 0 && options.key.empty()) probe.since_ms = probe.start_ms;

  for (;;) {
    probe.Wait();
    const double now = NowMs();
    while (XPending(probe.display) > 0) probe.TakeEvent(now);
    probe.ReapSender();
    if (const int status = probe.ExitSeen(); status != GoOn) return status;
    if (const int status = probe.PictureSettled(); status != GoOn) return status;
    if (const int status = probe.TimedOut(); status != GoOn) return status;
  }
}
