#include "platform/linux/wayland_picture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/linux/wayland_globals.h"

namespace linux_machine {

namespace {

// Enough that one is free while the compositor holds the shown one and
// perhaps the one before it.
constexpr size_t MostBuffers = 3;
// More rectangles than this to remember become the one that holds them.
constexpr size_t MostRects = 32;
// A commit the compositor has not shown after this long (two frames) is one
// it does not show (a hidden window, or a compositor behind): what follows
// waits for its frame. Waiting for every frame instead would make a commit
// that comes just before a repaint miss it, and a key's figures a frame late
// (the program paces its presents to the display's rate itself).
constexpr auto LateFrame = std::chrono::milliseconds(34);

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void AddRects(std::vector<PixelRect>& to, const std::vector<PixelRect>& rects) {
  to.insert(to.end(), rects.begin(), rects.end());
  if (to.size() <= MostRects) return;
  PixelRect all = to.front();
  for (const PixelRect& r : to) all = Union(all, r);
  to.assign(1, all);
}

// Shared memory of `bytes` for the compositor, as a file of its own; -1 if none.
int SharedFile(size_t bytes) {
  const int fd = memfd_create("volgauge-picture", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

wl_buffer* SharedBuffer(wl_shm* shm, int fd, int w, int h) {
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, w * h * 4);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);  // the buffer keeps its memory
  return buffer;
}

}  // namespace

struct WaylandPicture::State {
  struct Buffer {
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // One the compositor still holds stays mapped there, unchanged; a buffer
    // destroyed gets no release, so its listener never sees it gone.
    ~Buffer() {
      if (pixels != nullptr) munmap(pixels, bytes);
      if (buffer != nullptr) wl_buffer_destroy(buffer);
    }
    State* owner = nullptr;
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    bool busy = false;             // the compositor may still read it
    std::vector<PixelRect> stale;  // where it differs from the last one committed
  };

  wl_display* display = nullptr;
  wl_surface* window_surface = nullptr;  // SDL's
  wl_compositor* compositor = nullptr;
  uint32_t compositor_version = 0;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wl_surface* surface = nullptr;  // ours, over SDL's
  wl_subsurface* subsurface = nullptr;
  wl_buffer* backing = nullptr;  // SDL's surface's black buffer
  Painter painter;
  SharedMemory shared_memory;
  int w = 0, h = 0, scale = 1;  // what the buffers are, and the surfaces were last sized to
  int wanted_w = 0, wanted_h = 0, wanted_scale = 1;
  std::vector<PixelRect> pending;  // asked for and not yet committed
  bool pending_whole = false;
  wl_callback* frame = nullptr;  // the oldest commit not yet shown
  std::chrono::steady_clock::time_point frame_asked;
  std::array<std::unique_ptr<Buffer>, MostBuffers> buffers;
  Buffer* last = nullptr;  // the one committed last

  void Commit();
  Buffer* FreeBuffer();
  std::unique_ptr<Buffer> MakeBuffer(int buffer_w, int buffer_h);
  void DropBuffers();
  void Damage(const PixelRect& r);
  void ResizeWindowSurface();
};

namespace {

void OnRelease(void* data, wl_buffer*) {
  auto* buffer = static_cast<WaylandPicture::State::Buffer*>(data);
  buffer->busy = false;
  buffer->owner->Commit();  // it may have waited for a free buffer
}
const wl_buffer_listener ReleaseListener{OnRelease};

void OnFrame(void* data, wl_callback* callback, uint32_t) {
  auto& s = *static_cast<WaylandPicture::State*>(data);
  wl_callback_destroy(callback);
  s.frame = nullptr;
  s.Commit();
}
const wl_callback_listener FrameListener{OnFrame};

// Bound on our own queue, then moved to SDL's, which dispatches their events
// (releases, frames) while it waits for its own.
template <class T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t version) {
  auto* proxy = static_cast<T*>(wl_registry_bind(registry, name, interface, version));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(proxy), nullptr);
  return proxy;
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto& s = *static_cast<WaylandPicture::State*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0 && s.compositor == nullptr) {
    s.compositor_version = std::min<uint32_t>(version, WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION);
    s.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, s.compositor_version);
  } else if (std::strcmp(interface, "wl_subcompositor") == 0 && s.subcompositor == nullptr) {
    s.subcompositor = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, 1);
  } else if (std::strcmp(interface, "wl_shm") == 0 && s.shm == nullptr) {
    s.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, 1);
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

}  // namespace

WaylandPicture::WaylandPicture() : WaylandPicture(SharedFile) {}
WaylandPicture::WaylandPicture(SharedMemory shared_memory)
    : shared_memory_(std::move(shared_memory)), state_(std::make_unique<State>()) {
  state_->shared_memory = shared_memory_;
}
WaylandPicture::~WaylandPicture() { Close(); }

hosted::Result<void> WaylandPicture::Open(SDL_Window* window, Painter painter) {
  Close();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    return hosted::Failure{std::string("no Wayland surface: ") + SDL_GetError()};
  wl_display* display = info.info.wl.display;
  wl_surface* window_surface = info.info.wl.surface;
  State& s = *state_;
  s.display = display;
  s.window_surface = window_surface;
  s.painter = std::move(painter);
  // The registry is asked on a queue of our own, so that nothing of SDL's is
  // dispatched meanwhile.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  const bool answered =
      ListWaylandGlobals(display, wrapper, queue, RegistryListener, &s, std::chrono::seconds(1));
  wl_proxy_wrapper_destroy(wrapper);
  wl_event_queue_destroy(queue);
  const char* lacking = !answered ? "the Wayland display does not answer"
                        : s.compositor == nullptr ? "no wl_compositor"
                        : s.subcompositor == nullptr ? "no wl_subcompositor"
                        : s.shm == nullptr ? "no wl_shm"
                        : nullptr;
  if (lacking != nullptr) {
    Close();
    return hosted::Failure{lacking};
  }
  s.surface = wl_compositor_create_surface(s.compositor);
  s.subsurface = wl_subcompositor_get_subsurface(s.subcompositor, s.surface, window_surface);
  wl_subsurface_set_desync(s.subsurface);
  // The pointer passes through to SDL's surface.
  wl_region* none = wl_compositor_create_region(s.compositor);
  wl_surface_set_input_region(s.surface, none);
  wl_region_destroy(none);
  return {};
}

void WaylandPicture::Close() {
  State& s = *state_;
  if (s.frame != nullptr) wl_callback_destroy(s.frame);
  s.frame = nullptr;
  s.DropBuffers();
  if (s.backing != nullptr) wl_buffer_destroy(s.backing);
  if (s.subsurface != nullptr) wl_subsurface_destroy(s.subsurface);
  if (s.surface != nullptr) wl_surface_destroy(s.surface);
  if (s.shm != nullptr) wl_shm_destroy(s.shm);
  if (s.subcompositor != nullptr) wl_subcompositor_destroy(s.subcompositor);
  if (s.compositor != nullptr) wl_compositor_destroy(s.compositor);
  state_ = std::make_unique<State>();
  state_->shared_memory = shared_memory_;
}

wl_display* WaylandPicture::Display() const { return state_->display; }

void WaylandPicture::Show(int w, int h, int scale, bool whole, const std::vector<PixelRect>& areas) {
  State& s = *state_;
  if (s.surface == nullptr || w <= 0 || h <= 0) return;
  s.wanted_w = w;
  s.wanted_h = h;
  s.wanted_scale = std::max(scale, 1);
  s.pending_whole = s.pending_whole || whole;
  AddRects(s.pending, areas);
  s.Commit();
}

void WaylandPicture::State::DropBuffers() {
  for (auto& b : buffers) b.reset();
  last = nullptr;
}

WaylandPicture::State::Buffer* WaylandPicture::State::FreeBuffer() {
  // The last one if the compositor let it go: it needs nothing brought up to date.
  if (last != nullptr && !last->busy) return last;
  for (auto& b : buffers)
    if (b != nullptr && !b->busy) return b.get();
  for (auto& b : buffers) {
    if (b != nullptr) continue;
    b = MakeBuffer(w, h);
    return b.get();
  }
  return nullptr;  // all of them held: a release commits what waits
}

std::unique_ptr<WaylandPicture::State::Buffer> WaylandPicture::State::MakeBuffer(int buffer_w, int buffer_h) {
  auto made = std::make_unique<Buffer>();
  made->owner = this;
  made->bytes = static_cast<size_t>(buffer_w) * buffer_h * 4;
  const int fd = shared_memory(made->bytes);
  if (fd < 0) return nullptr;
  void* pixels = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  made->pixels = static_cast<uint32_t*>(pixels);
  made->buffer = SharedBuffer(shm, fd, buffer_w, buffer_h);
  close(fd);
  wl_buffer_add_listener(made->buffer, &ReleaseListener, made.get());
  made->stale.push_back({0, 0, buffer_w, buffer_h});  // all of it, from the last one
  return made;
}

void WaylandPicture::State::Damage(const PixelRect& r) {
  if (compositor_version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface, r.x, r.y, r.w, r.h);
    return;
  }
  // Older compositors count damage in the surface's units: rounded outwards.
  const int x0 = r.x / scale, y0 = r.y / scale;
  const int x1 = (r.x + r.w + scale - 1) / scale, y1 = (r.y + r.h + scale - 1) / scale;
  wl_surface_damage(surface, x0, y0, x1 - x0, y1 - y0);
}

void WaylandPicture::State::Commit() {
  if (surface == nullptr) return;
  if (frame != nullptr && std::chrono::steady_clock::now() - frame_asked > LateFrame) return;  // its frame brings it
  const bool resized = wanted_w != w || wanted_h != h || wanted_scale != scale;
  if (!resized && !pending_whole && pending.empty()) return;
  // The buffers of the old size go once the new one is committed. The new
  // size is taken only with a buffer of it: one that cannot be made leaves
  // the resize to a later commit.
  std::array<std::unique_ptr<Buffer>, MostBuffers> old;
  Buffer* b = nullptr;
  if (resized) {
    std::unique_ptr<Buffer> made = MakeBuffer(wanted_w, wanted_h);
    if (made == nullptr) return;
    old.swap(buffers);
    last = nullptr;
    w = wanted_w;
    h = wanted_h;
    scale = wanted_scale;
    buffers[0] = std::move(made);
    b = buffers[0].get();
  } else {
    b = FreeBuffer();
  }
  if (b == nullptr) return;
  std::vector<PixelRect> areas;
  if (last == nullptr || pending_whole) {
    areas.push_back({0, 0, w, h});
  } else {
    for (const PixelRect& r : pending) {
      const int x0 = std::clamp(r.x, 0, w), x1 = std::clamp(r.x + r.w, x0, w);
      const int y0 = std::clamp(r.y, 0, h), y1 = std::clamp(r.y + r.h, y0, h);
      if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // What was committed since this buffer was last shown, as the last one shows it.
    if (b != last)
      for (const PixelRect& r : b->stale)
        for (int y = r.y; y < r.y + r.h; ++y)
          std::memcpy(b->pixels + static_cast<size_t>(y) * w + r.x,
                      last->pixels + static_cast<size_t>(y) * w + r.x, static_cast<size_t>(r.w) * 4);
  }
  pending.clear();
  pending_whole = false;
  b->stale.clear();
  if (!areas.empty()) painter(w, h, areas, b->pixels, w);
  for (auto& other : buffers)
    if (other != nullptr && other.get() != b) AddRects(other->stale, areas);

  if (resized) {
    // Both surfaces change size at once: ours waits for SDL's surface's commit.
    wl_subsurface_set_sync(subsurface);
    wl_surface_set_buffer_scale(surface, scale);
    wl_region* opaque = wl_compositor_create_region(compositor);
    wl_region_add(opaque, 0, 0, w / scale, h / scale);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
  }
  wl_surface_attach(surface, b->buffer, 0, 0);
  for (const PixelRect& r : areas) Damage(r);
  if (frame == nullptr) {
    frame = wl_surface_frame(surface);
    wl_callback_add_listener(frame, &FrameListener, this);
    frame_asked = std::chrono::steady_clock::now();
  }
  wl_surface_commit(surface);
  b->busy = true;
  last = b;
  if (resized) {
    ResizeWindowSurface();
    wl_subsurface_set_desync(subsurface);
    for (auto& o : old) o.reset();
  }
  wl_display_flush(display);
}

// SDL's surface gets a black buffer of the new size (at the buffer scale SDL
// gave it): all zeros, so its memory is never written here, and the compositor
// does not read it where ours covers it.
void WaylandPicture::State::ResizeWindowSurface() {
  wl_buffer* before = backing;
  const int fd = shared_memory(static_cast<size_t>(w) * h * 4);
  if (fd >= 0) {
    backing = SharedBuffer(shm, fd, w, h);
    close(fd);
    wl_surface_attach(window_surface, backing, 0, 0);
    wl_surface_damage(window_surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  wl_surface_commit(window_surface);
  if (before != nullptr && before != backing) wl_buffer_destroy(before);
}

}  // namespace linux_machine
