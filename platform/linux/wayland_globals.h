#pragma once
// Before SDL's Wayland driver starts: whether the compositor offers what that
// driver needs to show a window and take keys. SDL 2.26 dies of a signal on a
// compositor without a seat instead of reporting it, so the program asks the
// compositor's registry itself and treats a compositor that lacks something
// as no display.
#include <string>

namespace linux_machine {

// Empty when the Wayland display (WAYLAND_DISPLAY, or the default one) answers
// within a second and offers a compositor, shared memory, xdg-shell and a
// seat; else what was missing.
std::string WaylandLacks();

}  // namespace linux_machine
