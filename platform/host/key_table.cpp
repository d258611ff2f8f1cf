/*
 * Turns SDL keys into PC scan codes and into the key presses that carry no typed text. A table
 * built on first use maps SDL positions to codes, and PcScanCode reads it for callers and for
 * KeyWithoutText. KeyWithoutText looks at position, layout key and modifiers together, and returns
 * nullopt for a key it does not claim, such as a plain letter.
 */
#include "platform/host/key_table.h"

#include <map>

namespace host {

namespace {

// PC scan codes (set 1) of the keys by position.
//   Esc 1, 1..9 0 2..11, - 12, = 13, Backspace 14, Tab 15, Q..P 16..25, [ 26, ] 27,
//   Enter 28, A..L 30..38, ; 39, ' 40, ` 41, \ 43, Z..M 44..50, , 51, . 52, / 53,
//   keypad * 55, Space 57, F1..F10 59..68, Home 71, Up 72, PgUp 73, keypad - 74,
//   Left 75, keypad 5 76, Right 77, keypad + 78, End 79, Down 80, PgDn 81, Ins 82,
//   Del 83, F11 133, F12 134
const std::map<SDL_Scancode, uint8_t>& ScanCodes() {
  // Built once, on the first call; C++ makes that initialisation safe when several threads arrive
  // together.
  static const std::map<SDL_Scancode, uint8_t> table = [] {
    std::map<SDL_Scancode, uint8_t> t;
    // Row order, paired by index with letter_codes: Q is 0 and gets 16, A is 10 and gets 30, Z is
    // 19 and gets 44. Change both lists together.
    const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    const uint8_t letter_codes[26] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                      33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (int i = 0; i < 26; ++i)
      t[static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letters[i] - 'A'))] = letter_codes[i];
    for (int i = 0; i < 9; ++i) t[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = static_cast<uint8_t>(2 + i);
    t[SDL_SCANCODE_0] = 11;
    // F1 gets 59 and F10 gets 68. F11 and F12 do not continue the run, so they stand in the list
    // below.
    for (int i = 0; i < 10; ++i) t[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] = static_cast<uint8_t>(59 + i);
    // Keypad keys share the code of their twin: keypad 7 and Home are both 71, both Enter keys 28.
    // The code alone cannot tell them apart.
    const std::pair<SDL_Scancode, uint8_t> others[] = {
        {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_MINUS, 12},      {SDL_SCANCODE_EQUALS, 13},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},        {SDL_SCANCODE_LEFTBRACKET, 26},
        {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},  {SDL_SCANCODE_SEMICOLON, 39},
        {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_BACKSLASH, 43},
        {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
        {SDL_SCANCODE_SLASH, 53},     {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_HOME, 71},      {SDL_SCANCODE_UP, 72},         {SDL_SCANCODE_PAGEUP, 73},
        {SDL_SCANCODE_KP_MINUS, 74},  {SDL_SCANCODE_LEFT, 75},       {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_KP_PLUS, 78},   {SDL_SCANCODE_END, 79},        {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_PAGEDOWN, 81},  {SDL_SCANCODE_INSERT, 82},     {SDL_SCANCODE_DELETE, 83},
        {SDL_SCANCODE_F11, 133},      {SDL_SCANCODE_F12, 134},       {SDL_SCANCODE_KP_ENTER, 28},
        {SDL_SCANCODE_KP_DIVIDE, 53}, {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_KP_4, 75},       {SDL_SCANCODE_KP_5, 76},
        {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_1, 79},       {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_KP_3, 81},      {SDL_SCANCODE_KP_0, 82},       {SDL_SCANCODE_KP_PERIOD, 83},
    };
    for (const auto& [scancode, code] : others) t[scancode] = code;
    return t;
  }();
  return table;
}

// SDL places keypad 0 right after keypad 9, so the range from 1 to 0 holds all ten digits.
bool IsKeypadWithNumber(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
         scancode == SDL_SCANCODE_KP_PERIOD;
}

}  // namespace

// 0 means that the table has no code for the key.
uint8_t PcScanCode(SDL_Scancode scancode) {
  auto found = ScanCodes().find(scancode);
  return found == ScanCodes().end() ? 0 : found->second;
}

// KMOD_CTRL holds the bits of both Ctrl keys, so either one will do.
bool IsCtrlBreak(SDL_Scancode scancode, uint16_t modifiers) {
  return scancode == SDL_SCANCODE_PAUSE && (modifiers & KMOD_CTRL);
}

std::optional<KeyPress> KeyWithoutText(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers) {
  const uint8_t scan = PcScanCode(scancode);
  const bool ctrl = modifiers & KMOD_CTRL;
  // AltGr types characters on many layouts; only a plain Alt is the PC's Alt.
  const bool alt = (modifiers & KMOD_LALT) && !(modifiers & KMOD_MODE);
  // Tests the layout's key, not the position: on a French keyboard the key in the Q position is A,
  // and Ctrl with it gives 1 and scan code 30, not 16.
  if (key >= SDLK_a && key <= SDLK_z) {
    const auto letter = static_cast<uint8_t>(key - SDLK_a);
    // The letter's own scan code, as the layout names it.
    const uint8_t letter_scan = PcScanCode(static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter));
    // Ctrl is tested before Alt, so both together give the control character: Ctrl-C is 3 with
    // scan code 46.
    if (ctrl) return KeyPress{static_cast<uint8_t>(letter + 1), letter_scan, false};
    if (alt) return KeyPress{0, letter_scan, false};
    return std::nullopt;
  }
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return KeyPress{27, scan, false};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyPress{13, scan, false};
    case SDL_SCANCODE_BACKSPACE: return KeyPress{8, scan, false};
    case SDL_SCANCODE_TAB:
      // Shift+Tab has character 0, so only its scan code 15 identifies it.
      return (modifiers & KMOD_SHIFT) ? KeyPress{0, scan, false} : KeyPress{9, scan, false};
    default: break;
  }
  if (IsKeypadWithNumber(scancode)) {
    // With Num Lock the keypad types digits; without, it moves.
    if (modifiers & KMOD_NUM) return std::nullopt;
    return KeyPress{0, scan, false};
  }
  // Two ranges, because Print Screen, Scroll Lock and Pause lie between F12 and Insert in SDL's
  // order. Insert to Up takes in Home, End, Delete, the page keys and the arrows.
  const bool movement_or_function =
      (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) ||
      (scancode >= SDL_SCANCODE_INSERT && scancode <= SDL_SCANCODE_UP);
  if (movement_or_function) return KeyPress{0, scan, false};
  return std::nullopt;
}

}  // namespace host
