/*
 * Translates SDL key events into the PC's terms. A scan code first becomes a shared key name, and
 * the hosted and desktop code take it from there, so only the SDL side is kept here. Keys are
 * named by position, while letters held with modifiers are also told by what the user's layout
 * puts on them.
 */
#include "platform/linux/key_table.h"

#include <map>

#include "platform/desktop/key_codes.h"

namespace linux_machine {

namespace {

using hosted::KeyName;

// SDL's scan codes (USB positions) by the shared names of the keys.
KeyName NameOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return hosted::LetterKey(scancode - SDL_SCANCODE_A);
  // SDL numbers this row 1 to 9 and then 0, so KeyName must keep its digits in that order:
  // SDL_SCANCODE_3 gives Digit1 + 2, and 0 gives Digit1 + 9.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return static_cast<KeyName>(static_cast<int>(KeyName::Digit1) + (scancode - SDL_SCANCODE_1));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<KeyName>(static_cast<int>(KeyName::F1) + (scancode - SDL_SCANCODE_F1));
  // The keypad too has its 0 after the 9, and KeyName must follow suit.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
    return static_cast<KeyName>(static_cast<int>(KeyName::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
  // Keys that form no run in step with KeyName are listed singly; the map is built once, at the
  // first call that gets this far.
  static const std::map<SDL_Scancode, KeyName> others = {
      {SDL_SCANCODE_ESCAPE, KeyName::Escape},       {SDL_SCANCODE_MINUS, KeyName::Minus},
      {SDL_SCANCODE_EQUALS, KeyName::Equals},       {SDL_SCANCODE_BACKSPACE, KeyName::Backspace},
      {SDL_SCANCODE_TAB, KeyName::Tab},             {SDL_SCANCODE_LEFTBRACKET, KeyName::LeftBracket},
      {SDL_SCANCODE_RIGHTBRACKET, KeyName::RightBracket}, {SDL_SCANCODE_RETURN, KeyName::Return},
      {SDL_SCANCODE_SEMICOLON, KeyName::Semicolon}, {SDL_SCANCODE_APOSTROPHE, KeyName::Apostrophe},
      {SDL_SCANCODE_GRAVE, KeyName::Grave},         {SDL_SCANCODE_BACKSLASH, KeyName::Backslash},
      {SDL_SCANCODE_NONUSBACKSLASH, KeyName::NonUsBackslash}, {SDL_SCANCODE_COMMA, KeyName::Comma},
      {SDL_SCANCODE_PERIOD, KeyName::Period},       {SDL_SCANCODE_SLASH, KeyName::Slash},
      {SDL_SCANCODE_SPACE, KeyName::Space},         {SDL_SCANCODE_INSERT, KeyName::Insert},
      {SDL_SCANCODE_DELETE, KeyName::Delete},       {SDL_SCANCODE_HOME, KeyName::Home},
      {SDL_SCANCODE_END, KeyName::End},             {SDL_SCANCODE_PAGEUP, KeyName::PageUp},
      {SDL_SCANCODE_PAGEDOWN, KeyName::PageDown},   {SDL_SCANCODE_UP, KeyName::Up},
      {SDL_SCANCODE_DOWN, KeyName::Down},           {SDL_SCANCODE_LEFT, KeyName::Left},
      {SDL_SCANCODE_RIGHT, KeyName::Right},         {SDL_SCANCODE_KP_MULTIPLY, KeyName::KeypadMultiply},
      {SDL_SCANCODE_KP_MINUS, KeyName::KeypadMinus}, {SDL_SCANCODE_KP_PLUS, KeyName::KeypadPlus},
      {SDL_SCANCODE_KP_ENTER, KeyName::KeypadEnter}, {SDL_SCANCODE_KP_DIVIDE, KeyName::KeypadDivide},
      {SDL_SCANCODE_KP_PERIOD, KeyName::KeypadPeriod},
  };
  auto found = others.find(scancode);
  // A key missing from the table is no error: it goes on as Other.
  return found == others.end() ? KeyName::Other : found->second;
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode scancode) { return hosted::PcScanCode(NameOf(scancode)); }

bool IsCtrlBreak(SDL_Scancode scancode, uint16_t modifiers) {
  // KMOD_CTRL covers both Ctrl keys, so either one will do.
  return scancode == SDL_SCANCODE_PAUSE && (modifiers & KMOD_CTRL);
}

std::optional<KeyPress> KeyWithoutText(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers) {
  desktop::Modifiers held;
  held.ctrl = modifiers & KMOD_CTRL;
  held.shift = modifiers & KMOD_SHIFT;
  // AltGr types characters on many layouts; only a plain Alt is the PC's Alt.
  held.alt = (modifiers & KMOD_LALT) && !(modifiers & KMOD_MODE);
  held.num_lock = modifiers & KMOD_NUM;
  // The letter comes from the layout, not the position: on a French keyboard the key at the US Q
  // position gives SDLK_a, so letter is 0 while NameOf still names Q. Any key that is not a to z
  // gives -1.
  const int letter = key >= SDLK_a && key <= SDLK_z ? static_cast<int>(key - SDLK_a) : -1;
  return desktop::KeyWithoutText(NameOf(scancode), letter, held);
}

}  // namespace linux_machine
