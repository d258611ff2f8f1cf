/*
 * Turns a browser key event into the KeyPress the program reads. KeyOf maps the position text to a
 * KeyName through NameOf, then offers that name, the layout's letter and the held modifiers to the
 * shared desktop table; the typed character counts only when the table has no answer. KeyOf does
 * not look for Ctrl+Break, so a caller asks IsCtrlBreak first, as the page's key export does. No
 * state is kept between events.
 */
#include "platform/web/web_keys.h"

#include "platform/desktop/key_codes.h"

namespace web {
namespace {

using hosted::KeyName;

// The code text comes with a length, so the bound is checked before each character is read. The
// last test rejects a longer code: "Tab" against "Tabs" stops at i = 3, which is not 4.
bool Is(const KeyEvent& event, const char* name) {
  size_t i = 0;
  for (; name[i] != '\0'; ++i)
    if (i >= event.code_length || event.code[i] != name[i]) return false;
  return i == event.code_length;
}

// KeyboardEvent.code names the position on a US keyboard, as KeyName does.
struct CodeName {
  const char* code;
  KeyName key;
};
constexpr CodeName OtherKeys[] = {
    {"Escape", KeyName::Escape},       {"Minus", KeyName::Minus},
    {"Equal", KeyName::Equals},        {"Backspace", KeyName::Backspace},
    {"Tab", KeyName::Tab},             {"BracketLeft", KeyName::LeftBracket},
    {"BracketRight", KeyName::RightBracket}, {"Enter", KeyName::Return},
    {"Semicolon", KeyName::Semicolon}, {"Quote", KeyName::Apostrophe},
    {"Backquote", KeyName::Grave},     {"Backslash", KeyName::Backslash},
    {"IntlBackslash", KeyName::NonUsBackslash}, {"Comma", KeyName::Comma},
    {"Period", KeyName::Period},       {"Slash", KeyName::Slash},
    {"Space", KeyName::Space},         {"Insert", KeyName::Insert},
    {"Delete", KeyName::Delete},       {"Home", KeyName::Home},
    {"End", KeyName::End},             {"PageUp", KeyName::PageUp},
    {"PageDown", KeyName::PageDown},   {"ArrowUp", KeyName::Up},
    {"ArrowDown", KeyName::Down},      {"ArrowLeft", KeyName::Left},
    {"ArrowRight", KeyName::Right},    {"NumpadMultiply", KeyName::KeypadMultiply},
    {"NumpadSubtract", KeyName::KeypadMinus}, {"NumpadAdd", KeyName::KeypadPlus},
    {"NumpadEnter", KeyName::KeypadEnter}, {"NumpadDivide", KeyName::KeypadDivide},
    {"NumpadDecimal", KeyName::KeypadPeriod},
};

// "KeyA".."KeyZ", "Digit0".."Digit9", "F1".."F12", "Numpad0".."Numpad9", then the table.
KeyName NameOf(const KeyEvent& event) {
  const char* code = event.code;
  const size_t n = event.code_length;
  auto starts = [&](const char* prefix, size_t length) {
    if (n < length) return false;
    for (size_t i = 0; i < length; ++i)
      if (code[i] != prefix[i]) return false;
    return true;
  };
  // The length test comes first, so the index after the prefix is valid; "KeyC" gives
  // LetterKey(2).
  if (n == 4 && starts("Key", 3) && code[3] >= 'A' && code[3] <= 'Z')
    return hosted::LetterKey(code[3] - 'A');
  // Digit1 to Digit9 must stay consecutive in KeyName: '7' lands six past Digit1. Zero is handled
  // apart because '0' - '1' would step to the value before Digit1.
  if (n == 6 && starts("Digit", 5) && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? KeyName::Digit0
                          : static_cast<KeyName>(static_cast<int>(KeyName::Digit1) + code[5] - '1');
  if (n == 7 && starts("Numpad", 6) && code[6] >= '0' && code[6] <= '9')
    return code[6] == '0' ? KeyName::Keypad0
                          : static_cast<KeyName>(static_cast<int>(KeyName::Keypad1) + code[6] - '1');
  // Codes of two or three characters starting with F never reach the table: "F10" adds 9 to F1,
  // while "F13" and "Fn" give Other.
  if ((n == 2 || n == 3) && code[0] == 'F') {
    int number = 0;
    for (size_t i = 1; i < n; ++i) {
      if (code[i] < '0' || code[i] > '9') return KeyName::Other;
      number = number * 10 + (code[i] - '0');
    }
    if (number >= 1 && number <= 12)
      return static_cast<KeyName>(static_cast<int>(KeyName::F1) + number - 1);
    return KeyName::Other;
  }
  for (const CodeName& other : OtherKeys)
    if (Is(event, other.code)) return other.key;
  return KeyName::Other;
}

}  // namespace

bool IsCtrlBreak(const KeyEvent& event) {
  return (event.modifiers & CtrlHeld) != 0 && (Is(event, "Pause") || Is(event, "Cancel"));
}

bool KeyOf(const KeyEvent& event, KeyPress& press) {
  desktop::Modifiers held;
  held.ctrl = (event.modifiers & CtrlHeld) != 0;
  held.shift = (event.modifiers & ShiftHeld) != 0;
  held.alt = (event.modifiers & AltHeld) != 0;
  held.num_lock = (event.modifiers & NumLockOn) != 0;
  // Other is no early exit: the event's character can still supply the key. When neither does,
  // press is left untouched.
  if (auto key = desktop::KeyWithoutText(NameOf(event), event.layout_letter, held)) {
    press = *key;
    return true;
  }
  // Plain ASCII only, as on the desktops: the program's font has no other characters.
  if (event.character >= 32 && event.character < 127) {
    press = KeyPress{static_cast<uint8_t>(event.character), 0, false};
    return true;
  }
  return false;
}

}  // namespace web
