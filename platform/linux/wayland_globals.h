#pragma once
// Before SDL's Wayland driver starts: whether the compositor offers what that
// driver needs to show a window and take keys, and what our own picture needs
// (wayland_picture.h). SDL 2.26 dies of a signal on a compositor without a
// seat instead of reporting it, so the program asks the compositor's registry
// itself and treats a compositor that lacks something as no display.
#include <wayland-client.h>

#include <chrono>

#include "platform/hosted/result.h"

namespace linux_machine {

// Whether the Wayland display (WAYLAND_DISPLAY, or the default one) answers
// within a second and offers a compositor, sub-surfaces, shared memory,
// xdg-shell and a seat; else what was missing.
hosted::Result<void> CheckWaylandDisplay();

// Hands every global of the registry to `listener` (with `data`) and waits
// until the compositor has sent them all, reading `display`'s events for
// `queue` (nullptr: the default queue); the requests go through `proxy`, the
// display itself or a wrapper of it on `queue`. A compositor that stops
// answering must not hold the program up for ever: false when the list has not
// come within `limit`.
bool ListWaylandGlobals(wl_display* display, wl_display* proxy, wl_event_queue* queue,
                        const wl_registry_listener& listener, void* data,
                        std::chrono::milliseconds limit);

}  // namespace linux_machine
