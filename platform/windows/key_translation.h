#pragma once
// What a key that goes down in the window means to the program: Windows'
// virtual key and the message's flags, with the modifiers held, become a key
// of the shared table (platform/hosted/pc_keys.h) and its PC code, or one of
// the window's own keys. Plain functions, so that a test can ask them.
#include <windows.h>

#include <optional>

#include "platform/desktop/key_codes.h"
#include "platform/hosted/pc_keys.h"
#include "platform/machine.h"

namespace windows {

// The key by position. Letters from the key's own scan code, so that a
// layout that moves them still gives the key its place; the keypad's movement
// keys come without the extended flag, the grey ones with it.
hosted::KeyName KeyNameOf(WPARAM vk, LPARAM flags);

// The modifiers as the program counts them. AltGr arrives as right Alt with a
// left Ctrl of Windows' making: it types characters and is neither Ctrl nor Alt.
struct HeldKeys {
  bool ctrl = false, shift = false, left_alt = false, right_alt = false, num_lock = false;
};
desktop::Modifiers ModifiersOf(const HeldKeys& held);
// The keys held now, from GetKeyState.
HeldKeys HeldNow();

struct KeyDownMeaning {
  enum Kind {
    Unknown,      // not the program's: Windows makes its characters (WM_CHAR), if any
    FullScreen,   // Alt+Enter
    WindowsOwn,   // Alt+F4: Windows closes the window
    Break,        // Ctrl+Break
    Key,          // `key`, a key without a character
  } kind = Unknown;
  KeyPress key;
  bool repeat = false;  // the key was already down: an auto-repeat
};
KeyDownMeaning MeaningOfKeyDown(WPARAM vk, LPARAM flags, const HeldKeys& held);

}  // namespace windows
