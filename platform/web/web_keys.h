#pragma once
// Keys as the browser gives them (KeyboardEvent.code, the key's position) to the
// program's key codes, through the same table as the desktops.
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

namespace web {

// Bits of KeyEvent::modifiers.
constexpr int32_t CtrlHeld = 1, ShiftHeld = 2, AltHeld = 4, NumLockOn = 8;

struct KeyEvent {
  const char* code;  // KeyboardEvent.code, "KeyA", "Escape", ...
  size_t code_length;
  int32_t character;      // the plain character it types, 32 to 126; 0 for none
  int32_t layout_letter;  // the letter the layout puts on the key, 0 = A; -1 for none
  int32_t modifiers;      // a plain Alt only: AltGr types characters
};

bool IsCtrlBreak(const KeyEvent& event);
// The key as the program reads it; false when it means nothing to the program.
bool KeyOf(const KeyEvent& event, KeyPress& press);

}  // namespace web
