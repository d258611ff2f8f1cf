#pragma once
// The PC's view of a key: a character code, or 0 and the PC scan code for a
// key without a character. Both desktops name their keys by position with
// `hosted::KeyName` and ask here, so that a key gives the same code on either.
#include <cstdint>
#include <optional>

#include "platform/hosted/pc_keys.h"
#include "platform/machine.h"

namespace desktop {

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;  // a plain Alt; AltGr types characters and is not Alt
  bool num_lock = false;
};

// The key as the program reads it when the window system gives no character
// for it: Esc 27, Enter 13, Backspace 8, Tab 9 (Shift+Tab 0 and its scan code),
// Ctrl+letter 1 to 26, Alt+letter 0 and the letter's scan code, function and
// movement keys 0 and their scan code, the keypad without Num Lock as movement.
// nullopt when the key types text or means nothing to the program (Shift alone).
// `layout_letter` is the letter the keyboard layout puts on the key (0 = A,
// -1: none), so that Ctrl+A on any layout is 1.
std::optional<KeyPress> KeyWithoutText(hosted::KeyName position, int layout_letter, Modifiers modifiers);

}  // namespace desktop
