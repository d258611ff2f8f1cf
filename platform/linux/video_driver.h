#pragma once
// Which of SDL's video drivers the window is made with, and starting it.
#include "platform/hosted/result.h"

namespace linux_machine {

// Starts SDL's video: Wayland where a Wayland display answers, offers what
// SDL needs and a window can be made there, else X11; SDL_VIDEODRIVER chooses
// instead. A driver that shows no window (offscreen, dummy) is never taken.
// When none starts: each driver tried and SDL's answer.
hosted::Result<void> StartVideoDriver();

}  // namespace linux_machine
