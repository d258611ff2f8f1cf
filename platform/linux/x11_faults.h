#pragma once
// When the X display or the program's window goes away under it. Xlib's own
// answers print a line and call exit(), whose clean-up then talks to the dead
// display (and can spin there); these take their place.
#include <SDL.h>

namespace linux_machine {

// Before SDL's video starts. A lost connection to the X server calls
// `display_lost`, which ends the process without touching the display again;
// a failed request no longer ends the program.
void CatchX11Faults(void (*display_lost)());
// From now on a destruction of `window`'s X window by someone else, seen in an
// event or in a failed request that names it, makes the window gone.
void WatchX11Window(SDL_Window* window);
// Stops watching (before the program destroys the window itself).
void ForgetX11Window();
// Whether `event` tells that the watched window was destroyed by someone else.
bool IsX11WindowDestroyed(const SDL_Event& event);
// Whether the watched window is known to be gone.
bool X11WindowGone();
// Whether `window` is on an X display where a window manager acts on a
// request for full screen; without one (kiosks, remote sessions, a bare
// Xvfb) the request is never answered and the program must size the window
// itself. True for a window that is not on X11.
bool X11FullScreenByWindowManager(SDL_Window* window);
// An X window with a background of its own is painted by the server the
// moment it is mapped: the opening's blank screen, black, costs no pixels sent
// (a large window opens as fast as a small one). `paint`: black, or none again
// (the window's pixels left as they are until a present, as SDL makes it).
// False for a window that is not on X11.
bool PaintX11Background(SDL_Window* window, bool paint);

}  // namespace linux_machine
