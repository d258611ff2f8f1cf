/*
 * Classifies a key press in two steps. KeyNameOf finds the key's place on a PC keyboard, and
 * ModifiersOf reduces the held keys to those the program counts. MeaningOfKeyDown first picks out
 * the window's own combinations and then hands both results to desktop::KeyWithoutText. Only
 * HeldNow reads the keyboard state; the rest depends on its arguments alone.
 */
#include "platform/windows/key_translation.h"

namespace windows {

namespace {

using hosted::KeyName;

// Relies on the enumerators of a run following each other: '3' gives Digit1 + 2.
KeyName Offset(KeyName first, int by) { return static_cast<KeyName>(static_cast<int>(first) + by); }

// The high bit of the SHORT means held, which makes the value negative. GetKeyState goes by the
// messages this thread has taken from its queue, so it fits the key being handled.
bool Down(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

KeyName KeyNameOf(WPARAM vk, LPARAM flags) {
  const bool extended = (flags >> 24) & 1;
  if (vk >= 'A' && vk <= 'Z') {
    // On a French layout the key that types A has scan code 0x10, the place of Q, and is named Q.
    // A scan code that belongs to no letter falls back to the letter of the virtual key.
    const UINT scan = (flags >> 16) & 0xFF;
    for (int letter = 0; letter < 26; ++letter)
      if (hosted::PcScanCode(hosted::LetterKey(letter)) == scan) return hosted::LetterKey(letter);
    return hosted::LetterKey(static_cast<int>(vk - 'A'));
  }
  if (vk >= '1' && vk <= '9') return Offset(KeyName::Digit1, static_cast<int>(vk - '1'));
  if (vk == '0') return KeyName::Digit0;
  if (vk >= VK_F1 && vk <= VK_F12) return Offset(KeyName::F1, static_cast<int>(vk - VK_F1));
  if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9) return Offset(KeyName::Keypad1, static_cast<int>(vk - VK_NUMPAD1));
  switch (vk) {
    case VK_NUMPAD0: return KeyName::Keypad0;
    case VK_DECIMAL: return KeyName::KeypadPeriod;
    case VK_ESCAPE: return KeyName::Escape;
    case VK_BACK: return KeyName::Backspace;
    case VK_TAB: return KeyName::Tab;
    case VK_RETURN: return extended ? KeyName::KeypadEnter : KeyName::Return;
    case VK_SPACE: return KeyName::Space;
    case VK_MULTIPLY: return KeyName::KeypadMultiply;
    case VK_SUBTRACT: return KeyName::KeypadMinus;
    case VK_ADD: return KeyName::KeypadPlus;
    case VK_DIVIDE: return KeyName::KeypadDivide;
    case VK_INSERT: return extended ? KeyName::Insert : KeyName::Keypad0;
    case VK_DELETE: return extended ? KeyName::Delete : KeyName::KeypadPeriod;
    // Keypad 7 arrives as VK_NUMPAD7 with Num Lock on and as VK_HOME without the extended flag
    // when it is off; both give Keypad7.
    case VK_HOME: return extended ? KeyName::Home : KeyName::Keypad7;
    case VK_END: return extended ? KeyName::End : KeyName::Keypad1;
    case VK_PRIOR: return extended ? KeyName::PageUp : KeyName::Keypad9;
    case VK_NEXT: return extended ? KeyName::PageDown : KeyName::Keypad3;
    case VK_UP: return extended ? KeyName::Up : KeyName::Keypad8;
    case VK_DOWN: return extended ? KeyName::Down : KeyName::Keypad2;
    case VK_LEFT: return extended ? KeyName::Left : KeyName::Keypad4;
    case VK_RIGHT: return extended ? KeyName::Right : KeyName::Keypad6;
    case VK_CLEAR: return KeyName::Keypad5;
    default: return KeyName::Other;
  }
}

desktop::Modifiers ModifiersOf(const HeldKeys& held) {
  desktop::Modifiers modifiers;
  // Any right Alt counts as AltGr, so a Ctrl really held with it is dropped too.
  const bool alt_gr = held.right_alt;
  modifiers.ctrl = held.ctrl && !alt_gr;
  modifiers.shift = held.shift;
  modifiers.alt = held.left_alt && !alt_gr;
  modifiers.num_lock = held.num_lock;
  return modifiers;
}

HeldKeys HeldNow() {
  HeldKeys held;
  held.ctrl = Down(VK_CONTROL);
  held.shift = Down(VK_SHIFT);
  held.left_alt = Down(VK_LMENU);
  held.right_alt = Down(VK_RMENU);
  // The low bit is the toggle state: the lock is on, whether or not the key is held.
  held.num_lock = GetKeyState(VK_NUMLOCK) & 1;
  return held;
}

KeyDownMeaning MeaningOfKeyDown(WPARAM vk, LPARAM flags, const HeldKeys& held) {
  KeyDownMeaning meaning;
  meaning.repeat = (flags >> 30) & 1;
  const bool alt_flag = (flags >> 29) & 1;
  if (vk == VK_RETURN && alt_flag) {
    meaning.kind = KeyDownMeaning::FullScreen;
  } else if (vk == VK_F4 && alt_flag) {
    meaning.kind = KeyDownMeaning::WindowsOwn;
  } else if (vk == VK_CANCEL || (vk == VK_PAUSE && held.ctrl)) {
    meaning.kind = KeyDownMeaning::Break;
  } else {
    // The letter follows the layout while KeyNameOf follows the position; -1 stands for no letter.
    const int letter = vk >= 'A' && vk <= 'Z' ? static_cast<int>(vk - 'A') : -1;
    // Without a result the kind stays Unknown, and the key's text arrives through WM_CHAR.
    if (auto key = desktop::KeyWithoutText(KeyNameOf(vk, flags), letter, ModifiersOf(held))) {
      meaning.kind = KeyDownMeaning::Key;
      meaning.key = *key;
    }
  }
  return meaning;
}

}  // namespace windows
