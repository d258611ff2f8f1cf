#pragma once
// Enter as the X server told it. SDL's reading of X keys is not enough for
// Alt+Enter: a release followed in its queue by a press of the same key
// within a few milliseconds is taken for auto-repeat and dropped, and a
// pointer entering the window resets its modifier state from the keyboard's
// state of now, ahead of the key events still waiting. Each X key event
// reaches the program first as an SDL_SYSWMEVENT, in order and with the
// modifiers of its own moment.
#include <SDL.h>

#include <optional>

namespace linux_machine {

struct X11Enter {
  int which;   // 0: Return, 1: the keypad's Enter
  bool press;  // a press (also an auto-repeat's), or a release
  bool alt;    // Alt was down at that moment
};

// The Enter press or release `event` carries, if it is one.
std::optional<X11Enter> X11EnterOf(const SDL_Event& event);

}  // namespace linux_machine
