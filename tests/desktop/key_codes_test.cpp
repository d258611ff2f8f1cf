/*
 * Checks how named keys become PC scan codes and the pairs of character and scan code that the
 * program reads. PcScanCode works from the key alone. KeyWithoutText also weighs the layout's
 * letter and the held modifiers, and returns nothing for a key whose character has to come from
 * the window system.
 */
#include "platform/desktop/key_codes.h"

#include <gtest/gtest.h>

namespace {

using hosted::KeyName;
using desktop::Modifiers;

// Two keys may share a code: Home and keypad 7 are both 71. KeyName::Other has no position and
// gives 0.
TEST(KeyCodes, ScanCodesOfThePcKeyboardByPosition) {
  const struct {
    KeyName key;
    uint8_t scan;
  } cases[] = {
      {KeyName::Escape, 1},  {KeyName::Digit1, 2},   {KeyName::Digit0, 11},  {KeyName::Q, 16},
      {KeyName::P, 25},      {KeyName::A, 30},       {KeyName::L, 38},       {KeyName::Z, 44},
      {KeyName::M, 50},      {KeyName::F1, 59},      {KeyName::F10, 68},     {KeyName::F11, 133},
      {KeyName::F12, 134},   {KeyName::Home, 71},    {KeyName::Keypad7, 71}, {KeyName::Delete, 83},
      {KeyName::KeypadEnter, 28}, {KeyName::NonUsBackslash, 86}, {KeyName::Other, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(hosted::PcScanCode(c.key), c.scan) << static_cast<int>(c.key);
}

TEST(KeyCodes, KeysWithoutACharacterAndTheirCodes) {
  Modifiers none, ctrl, alt, shift, alt_and_ctrl;
  ctrl.ctrl = true;
  alt.alt = true;
  shift.shift = true;
  alt_and_ctrl.alt = alt_and_ctrl.ctrl = true;
  const struct {
    KeyName key;
    // Place in the alphabet counted from 0, or -1 for a key without a letter. Ctrl gives the
    // letter plus one, so D (3) becomes 4, even with Alt held; Alt alone gives character 0 and the
    // letter's scan code.
    int letter;
    Modifiers held;
    uint8_t character, scan;
  } cases[] = {
      {KeyName::Escape, -1, none, 27, 1},      {KeyName::Return, -1, none, 13, 28},
      {KeyName::KeypadEnter, -1, none, 13, 28}, {KeyName::Backspace, -1, none, 8, 14},
      {KeyName::Tab, -1, none, 9, 15},         {KeyName::Tab, -1, shift, 0, 15},
      {KeyName::F1, -1, none, 0, 59},          {KeyName::F12, -1, ctrl, 0, 134},
      {KeyName::Up, -1, none, 0, 72},          {KeyName::Keypad7, -1, none, 0, 71},
      // The layout's letter decides: on AZERTY the key at Q's place types A.
      {KeyName::Q, 0, ctrl, 1, 30},            {KeyName::Z, 25, ctrl, 26, 44},
      {KeyName::Q, 0, alt, 0, 30},             {KeyName::D, 3, alt_and_ctrl, 4, 32},
  };
  for (const auto& c : cases) {
    const auto key = desktop::KeyWithoutText(c.key, c.letter, c.held);
    ASSERT_TRUE(key) << static_cast<int>(c.key);
    EXPECT_EQ(key->character, c.character) << static_cast<int>(c.key);
    EXPECT_EQ(key->scan_code, c.scan) << static_cast<int>(c.key);
    EXPECT_FALSE(key->ctrl_break);
  }
}

// Num Lock decides for the keypad: keypad 7 gives scan code 71 in the test above without it, and
// must give nothing here with it.
TEST(KeyCodes, KeysThatTypeCharactersAreLeftToTheWindowSystemsText) {
  Modifiers none, shift, num_lock;
  shift.shift = true;
  num_lock.num_lock = true;
  const struct {
    KeyName key;
    int letter;
    Modifiers held;
  } cases[] = {
      {KeyName::D, 3, none}, {KeyName::D, 3, shift}, {KeyName::Digit2, -1, shift},
      {KeyName::Keypad7, -1, num_lock}, {KeyName::Space, -1, none}, {KeyName::Other, -1, none},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(desktop::KeyWithoutText(c.key, c.letter, c.held)) << static_cast<int>(c.key);
}

}  // namespace
