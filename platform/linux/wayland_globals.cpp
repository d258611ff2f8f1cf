/*
 * Asks a Wayland compositor which interfaces it offers, and gives up when the answer takes too
 * long. CheckWaylandDisplay makes a short-lived connection of its own, lets ListWaylandGlobals
 * fill a Globals through the listener, and reports the first interface lacking. ListWaylandGlobals
 * follows its registry request with a sync: the compositor handles requests in order, so the
 * sync's answer marks the end of the list. AwaitWayland does the reading for it.
 */
#include "platform/linux/wayland_globals.h"

#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace linux_machine {

namespace {

// A false flag means "not offered" only once the whole list has arrived.
struct Globals {
  bool compositor = false, subcompositor = false, shm = false, xdg_shell = false, seat = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto& found = *static_cast<Globals*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) found.compositor = true;
  if (std::strcmp(interface, "wl_subcompositor") == 0) found.subcompositor = true;
  if (std::strcmp(interface, "wl_shm") == 0) found.shm = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) found.xdg_shell = true;
  if (std::strcmp(interface, "wl_seat") == 0) found.seat = true;
}
// Has to exist though it does nothing: libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

void OnDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener SyncListener{OnDone};

// Reads `display`'s events for `queue` (nullptr: the default queue) until
// `done` is set or `limit` has passed. False when it did not come.
bool AwaitWayland(wl_display* display, wl_event_queue* queue, const bool& done,
                  std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const auto dispatch = [&] {
    return queue != nullptr ? wl_display_dispatch_queue_pending(display, queue) : wl_display_dispatch_pending(display);
  };
  while (!done) {
    if (dispatch() < 0) return false;
    if (done) break;
    // Requests sit in a local buffer until flushed; unsent, they would get no answer to poll for.
    if (wl_display_flush(display) < 0) return false;
    // Rounded down to whole milliseconds, so 0.6 ms left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Non-zero means events are already queued, so they are dispatched first.
    if ((queue != nullptr ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display)) != 0)
      continue;
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
      // A prepared read must be either carried out or cancelled. The next turn checks the time
      // left, whether poll timed out or was interrupted.
      wl_display_cancel_read(display);
      continue;
    }
    // This only queues the events; the dispatch at the top of the loop runs the listeners that set
    // `done`.
    if (wl_display_read_events(display) < 0) return false;
  }
  return true;
}

}  // namespace

hosted::Result<void> CheckWaylandDisplay() {
  using hosted::Failure;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Failure{"no Wayland display"};
  Globals found;
  const bool answered =
      ListWaylandGlobals(display, display, nullptr, RegistryListener, &found, std::chrono::seconds(1));
  wl_display_disconnect(display);
  if (!answered) return Failure{"the Wayland display does not answer"};
  if (!found.compositor) return Failure{"no wl_compositor"};
  if (!found.subcompositor) return Failure{"no wl_subcompositor"};
  if (!found.shm) return Failure{"no wl_shm"};
  if (!found.xdg_shell) return Failure{"no xdg_wm_base"};
  if (!found.seat) return Failure{"no wl_seat"};
  return {};
}

bool ListWaylandGlobals(wl_display* display, wl_display* proxy, wl_event_queue* queue,
                        const wl_registry_listener& listener, void* data,
                        std::chrono::milliseconds limit) {
  // New proxies inherit the queue of `proxy`, so it must be the one AwaitWayland dispatches.
  wl_registry* registry = wl_display_get_registry(proxy);
  wl_registry_add_listener(registry, &listener, data);
  bool synced = false;
  wl_callback* sync = wl_display_sync(proxy);
  wl_callback_add_listener(sync, &SyncListener, &synced);
  const bool answered = AwaitWayland(display, queue, synced, limit);
  // Destroyed also after a timeout, so that a late answer cannot write to `synced` once this
  // function has returned.
  wl_callback_destroy(sync);
  wl_registry_destroy(registry);
  return answered;
}

}  // namespace linux_machine
