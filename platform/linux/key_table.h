#pragma once
// From SDL's keys to the PC's: SDL gives USB scan codes and no text for Enter,
// Esc, Backspace, Tab or Ctrl+letter; the program wants a character code, or 0
// and the PC scan code for a key without a character (platform/desktop/key_codes.h).
#include <SDL.h>

#include <optional>

#include "platform/machine.h"

namespace linux_machine {

// The PC (set 1) scan code of the key at this position, 0 when there is none.
uint8_t PcScanCode(SDL_Scancode scancode);

// The key as the program reads it, when SDL will not give it as text: Esc 27,
// Enter 13, Backspace 8, Tab 9, Ctrl+letter 1 to 26, Alt+letter 0 and the
// letter's scan code, function and movement keys 0 and their scan code.
// nullopt when the key types text (its character comes as a text event) or
// means nothing to the program (Shift alone). `key` is the layout's key, so
// Ctrl+A on any layout is 1.
std::optional<KeyPress> KeyWithoutText(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers);

// Ctrl+Break: Pause with Ctrl.
bool IsCtrlBreak(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace linux_machine
