/*
 * Works out the character and scan code of keys that give no text, testing the layout's letter
 * before the key's position, so a letter key never reaches the switch.
 */
#include "platform/desktop/key_codes.h"

namespace desktop {

using hosted::KeyBetween;
using hosted::KeyName;
using hosted::LetterKey;
using hosted::PcScanCode;

std::optional<KeyPress> KeyWithoutText(KeyName position, int layout_letter, Modifiers modifiers) {
  const uint8_t scan = PcScanCode(position);
  if (layout_letter >= 0 && layout_letter < 26) {
    // The letter's own scan code, as the layout names it.
    const uint8_t letter_scan = PcScanCode(LetterKey(layout_letter));
    // Ctrl is tested before Alt, so Ctrl+Alt+A gives character 1 (0 + 1), as Ctrl+A does.
    if (modifiers.ctrl) return KeyPress{static_cast<uint8_t>(layout_letter + 1), letter_scan, false};
    if (modifiers.alt) return KeyPress{0, letter_scan, false};
    return std::nullopt;
  }
  switch (position) {
    case KeyName::Escape: return KeyPress{EscCharacter, scan, false};
    case KeyName::Return:
    case KeyName::KeypadEnter: return KeyPress{13, scan, false};
    case KeyName::Backspace: return KeyPress{8, scan, false};
    // Both forms keep Tab's scan code; only the character, 0 or 9, tells them apart.
    case KeyName::Tab: return modifiers.shift ? KeyPress{0, scan, false} : KeyPress{9, scan, false};
    default: break;
  }
  // KeypadEnter has already returned 13 above, whatever Num Lock says.
  if (KeyBetween(position, KeyName::Keypad1, KeyName::KeypadPeriod)) {
    // With Num Lock the keypad types digits; without, it moves.
    if (modifiers.num_lock) return std::nullopt;
    return KeyPress{0, scan, false};
  }
  if (KeyBetween(position, KeyName::F1, KeyName::F12) || KeyBetween(position, KeyName::Insert, KeyName::Right))
    return KeyPress{0, scan, false};
  return std::nullopt;
}

}  // namespace desktop
