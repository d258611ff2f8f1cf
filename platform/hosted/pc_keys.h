#pragma once
// The PC's keys by position and their scan codes (set 1), as a real keyboard
// gives them: the desktops name the keys their window system reports, the
// simulated PC the keys a script names, and both ask here.
#include <cstdint>

namespace hosted {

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

// `first` <= key <= `last` in the order above.
constexpr bool KeyBetween(KeyName key, KeyName first, KeyName last) {
  return static_cast<int>(key) >= static_cast<int>(first) &&
         static_cast<int>(key) <= static_cast<int>(last);
}

// The PC (set 1) scan code of the key, 0 when it has none.
uint8_t PcScanCode(KeyName key);

}  // namespace hosted
