/*
 * Finds the scan code of a named key: letters by index, digits and F1 to F10 by arithmetic, the
 * rest by a search through a list. The first two rely on the order of KeyName, so reordering that
 * enum breaks them.
 */
#include "platform/hosted/pc_keys.h"

namespace hosted {

namespace {

// PC scan codes (set 1) of the keys by position.
//   Esc 1, 1..9 0 2..11, - 12, = 13, Backspace 14, Tab 15, Q..P 16..25, [ 26, ] 27,
//   Enter 28, A..L 30..38, ; 39, ' 40, ` 41, \ 43, Z..M 44..50, , 51, . 52, / 53,
//   keypad * 55, Space 57, F1..F10 59..68, Home 71, Up 72, PgUp 73, keypad - 74,
//   Left 75, keypad 5 76, Right 77, keypad + 78, End 79, Down 80, PgDn 81, Ins 82,
//   Del 83, the key left of Z on non-US keyboards 86, F11 133, F12 134
constexpr uint8_t LetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct Code {
  KeyName key;
  uint8_t scan;
};
// Keypad keys repeat the codes of the keys they double, as Keypad7 and Home do with 71; the search
// goes from key to code, so this causes no clash.
constexpr Code OtherCodes[] = {
    {KeyName::Escape, 1},        {KeyName::Minus, 12},          {KeyName::Equals, 13},
    {KeyName::Backspace, 14},    {KeyName::Tab, 15},            {KeyName::LeftBracket, 26},
    {KeyName::RightBracket, 27}, {KeyName::Return, 28},         {KeyName::Semicolon, 39},
    {KeyName::Apostrophe, 40},   {KeyName::Grave, 41},          {KeyName::Backslash, 43},
    {KeyName::NonUsBackslash, 86}, {KeyName::Comma, 51},        {KeyName::Period, 52},
    {KeyName::Slash, 53},        {KeyName::KeypadMultiply, 55}, {KeyName::Space, 57},
    {KeyName::Home, 71},         {KeyName::Up, 72},             {KeyName::PageUp, 73},
    {KeyName::KeypadMinus, 74},  {KeyName::Left, 75},           {KeyName::Right, 77},
    {KeyName::KeypadPlus, 78},   {KeyName::End, 79},            {KeyName::Down, 80},
    {KeyName::PageDown, 81},     {KeyName::Insert, 82},         {KeyName::Delete, 83},
    {KeyName::F11, 133},         {KeyName::F12, 134},           {KeyName::KeypadEnter, 28},
    {KeyName::KeypadDivide, 53}, {KeyName::Keypad7, 71},        {KeyName::Keypad8, 72},
    {KeyName::Keypad9, 73},      {KeyName::Keypad4, 75},        {KeyName::Keypad5, 76},
    {KeyName::Keypad6, 77},      {KeyName::Keypad1, 79},        {KeyName::Keypad2, 80},
    {KeyName::Keypad3, 81},      {KeyName::Keypad0, 82},        {KeyName::KeypadPeriod, 83},
};

}  // namespace

uint8_t PcScanCode(KeyName key) {
  const int k = static_cast<int>(key);
  // LetterCodes is alphabetical: A is index 0 and gives 30, Q is index 16 and gives 16.
  if (KeyBetween(key, KeyName::A, KeyName::Z)) return LetterCodes[k - static_cast<int>(KeyName::A)];
  // Digit0 comes after Digit9 in the enum, as on the keyboard, so Digit1 gives 2 and Digit0 gives
  // 2 + 9 = 11.
  if (KeyBetween(key, KeyName::Digit1, KeyName::Digit0))
    return static_cast<uint8_t>(2 + k - static_cast<int>(KeyName::Digit1));
  // Stops at F10, which gives 68; F11 and F12 jump to 133 and 134 and are found in the list.
  if (KeyBetween(key, KeyName::F1, KeyName::F10))
    return static_cast<uint8_t>(59 + k - static_cast<int>(KeyName::F1));
  for (const auto& code : OtherCodes)
    if (code.key == key) return code.scan;
  // KeyName::Other ends here, as would a key added to the enum without a code.
  return 0;
}

}  // namespace hosted
