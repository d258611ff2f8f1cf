#pragma once
// The PC's view of a key: a character code, or 0 and the PC scan code for a
// key without a character. Both desktops name their keys by position with
// `KeyName` and ask here, so that a key gives the same code on either.
#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace desktop {

// Keys by their place on a US keyboard; letters A to Z are consecutive.
enum class KeyName : uint8_t {
  Other,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Minus, Equals, Backspace, Tab, LeftBracket, RightBracket, Return, Semicolon,
  Apostrophe, Grave, Backslash, NonUsBackslash, Comma, Period, Slash, Space,
  Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
  KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadDivide,
  Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, Keypad0,
  KeypadPeriod,
};

inline KeyName LetterKey(int index) {  // 0 = A
  return static_cast<KeyName>(static_cast<int>(KeyName::A) + index);
}

// The PC (set 1) scan code of the key, 0 when it has none.
uint8_t PcScanCode(KeyName key);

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
std::optional<KeyPress> KeyWithoutText(KeyName position, int layout_letter, Modifiers modifiers);

}  // namespace desktop
