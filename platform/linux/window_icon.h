#pragma once
// The window's icon: our own picture (packaging/linux/volgauge-64.bmp, built into the
// program), which X11 window managers show in the title bar, the task bar and the window
// switcher. Wayland compositors take the icon from the desktop entry the app id names.
struct SDL_Window;

namespace linux_machine {

// Without it (the picture does not load) the window keeps the desktop's default icon.
void GiveWindowOurIcon(SDL_Window* window);

}  // namespace linux_machine
