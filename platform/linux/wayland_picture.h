#pragma once
// The window's picture on Wayland, in shared-memory buffers of our own.
//
// SDL 2.26's Wayland driver has no window surface, and on every frame the
// compositor reports it damages its whole surface (for its GL swaps), which a
// commit of ours on that surface would carry along: the whole window sent
// each present. So the picture goes on a sub-surface of our own that covers
// SDL's surface exactly and takes no input (SDL's surface gets the pointer and
// the keys as before). SDL's surface holds a black buffer of the window's
// size, committed only when the size changes; each present commits only our
// sub-surface, damaged where it changed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hosted/result.h"

struct SDL_Window;
struct wl_display;

namespace linux_machine {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class WaylandPicture {
 public:
  // Draws `areas` of a window `w` by `h` pixels into `target`, `pitch` pixels a row.
  using Painter = std::function<void(int w, int h, const std::vector<PixelRect>& areas,
                                     uint32_t* target, int pitch)>;

  // Makes a file of `bytes` of shared memory for the compositor, -1 if it cannot.
  using SharedMemory = std::function<int(size_t bytes)>;

  WaylandPicture();
  // With buffers made in `shared_memory` (a test makes it fail).
  explicit WaylandPicture(SharedMemory shared_memory);
  ~WaylandPicture();
  WaylandPicture(const WaylandPicture&) = delete;
  WaylandPicture& operator=(const WaylandPicture&) = delete;

  // Binds what it needs on SDL's connection and puts its sub-surface on
  // `window`'s surface; else says what it lacks. A compositor that does not
  // answer within a second is one that lacks them.
  hosted::Result<void> Open(SDL_Window* window, Painter painter);
  void Close();
  // SDL's connection to the compositor while open, else nullptr.
  wl_display* Display() const;

  // Shows the window at `w` by `h` pixels, `scale` pixels a unit: `areas`
  // painted anew, the whole of it where `whole` or the size changed. What
  // comes while the compositor does not show the window, or holds every
  // buffer, waits for its next frame or a buffer it lets go: nothing here
  // waits for the compositor.
  void Show(int w, int h, int scale, bool whole, const std::vector<PixelRect>& areas);

  struct State;  // its workings, in the .cpp (its listeners name it)

 private:
  SharedMemory shared_memory_;
  std::unique_ptr<State> state_;
};

}  // namespace linux_machine
