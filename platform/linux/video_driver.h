#pragma once
// Which of SDL's video drivers the window is made with, and starting it.
#include <string>

namespace linux_machine {

// Starts SDL's video: Wayland where a Wayland display answers, offers what
// SDL needs and a window can be made there, else X11; SDL_VIDEODRIVER chooses
// instead. A driver that shows no window (offscreen, dummy) is never taken.
// false when none starts, with each driver tried and SDL's answer in `why`.
bool StartVideoDriver(std::string& why);

}  // namespace linux_machine
