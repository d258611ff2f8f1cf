/*
 * Fixes how a key press divides between two sources. Keys without text get a character and a scan
 * code from the lookup, while keys that type something yield nothing there and are left to the
 * text event. The case tables give the key's position, the layout's meaning and the modifiers,
 * since the answer depends on all three.
 */
#include "platform/linux/key_table.h"

#include <gtest/gtest.h>

namespace {

// Ctrl with a letter gives its place in the alphabet, A 1 and Z 26, while Alt with a letter gives
// character 0 and only the scan code. The scan code follows the layout's letter as well: the key
// at Q's place that types A answers 30 under both modifiers.
TEST(KeyTable, KeysWithoutTextGetTheirPcCodes) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode key;
    uint16_t modifiers;
    uint8_t character, scan_code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 27, 1},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 13, 28},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 13, 28},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 8, 14},
      {SDL_SCANCODE_TAB, SDLK_TAB, 0, 9, 15},
      {SDL_SCANCODE_F1, SDLK_F1, 0, 0, 59},
      {SDL_SCANCODE_F10, SDLK_F10, 0, 0, 68},
      {SDL_SCANCODE_HOME, SDLK_HOME, 0, 0, 71},
      {SDL_SCANCODE_UP, SDLK_UP, 0, 0, 72},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 0, 73},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0, 75},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0, 77},
      {SDL_SCANCODE_END, SDLK_END, 0, 0, 79},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 0, 80},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 0, 81},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 0, 82},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0, 83},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, 0, 71},  // keypad without Num Lock moves
      // The layout's letter decides: on AZERTY the key at Q's place types A.
      {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 1, 30},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, 26, 44},
      {SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, 0, 30},
      {SDL_SCANCODE_D, SDLK_d, KMOD_LALT, 0, 32},
  };
  for (const auto& c : cases) {
    const auto key = linux_machine::KeyWithoutText(c.scancode, c.key, c.modifiers);
    // Stops the test on an empty result, because the next two lines dereference it.
    ASSERT_TRUE(key) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key->character, c.character) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key->scan_code, c.scan_code) << SDL_GetScancodeName(c.scancode);
  }
}

// A modifier can move the same key to the other side: keypad 7 gives scan code 71 without Num
// Lock, but nothing here once Num Lock makes it a digit. A lone Shift yields nothing either,
// although it types no text.
TEST(KeyTable, KeysThatTypeTextAreLeftToTheTextEvent) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode key;
    uint16_t modifiers;
  } cases[] = {
      {SDL_SCANCODE_D, SDLK_d, 0},
      {SDL_SCANCODE_D, SDLK_d, KMOD_LSHIFT},
      {SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT},            // @ on a US layout
      {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE},  // AltGr types characters
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(linux_machine::KeyWithoutText(c.scancode, c.key, c.modifiers))
        << SDL_GetScancodeName(c.scancode);
}

TEST(KeyTable, CtrlPauseIsCtrlBreak) {
  EXPECT_TRUE(linux_machine::IsCtrlBreak(SDL_SCANCODE_PAUSE, KMOD_LCTRL));
  EXPECT_FALSE(linux_machine::IsCtrlBreak(SDL_SCANCODE_PAUSE, 0));
  EXPECT_FALSE(linux_machine::IsCtrlBreak(SDL_SCANCODE_C, KMOD_LCTRL));
}

}  // namespace
