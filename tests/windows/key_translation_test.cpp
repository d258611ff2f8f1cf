// The Windows window's keys: a virtual key and its message flags, with the
// modifiers held, give the same codes as a PC keyboard (and as Linux's table).
#include "platform/windows/key_translation.h"

#include <gtest/gtest.h>

namespace {

using hosted::KeyName;
using windows::HeldKeys;
using windows::KeyDownMeaning;

// A WM_KEYDOWN's flags: the key's scan code, the extended flag, Alt held, already down.
LPARAM Flags(UINT scan, bool extended = false, bool alt = false, bool repeat = false) {
  return static_cast<LPARAM>((scan << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
                             (repeat ? 1u << 30 : 0));
}

TEST(WindowsKeys, VirtualKeysNameTheKeyByPosition) {
  const struct {
    WPARAM vk;
    LPARAM flags;
    KeyName name;
  } cases[] = {
      {'Q', Flags(16), KeyName::Q},
      {'A', Flags(16), KeyName::Q},  // a layout with A where Q is: the place counts
      {'Z', Flags(0), KeyName::Z},   // no scan code: the virtual key's letter
      {'0', Flags(11), KeyName::Digit0},
      {'7', Flags(8), KeyName::Digit7},
      {VK_F11, Flags(87), KeyName::F11},
      {VK_F12, Flags(88), KeyName::F12},
      {VK_HOME, Flags(71), KeyName::Keypad7},
      {VK_HOME, Flags(71, true), KeyName::Home},
      {VK_RETURN, Flags(28), KeyName::Return},
      {VK_RETURN, Flags(28, true), KeyName::KeypadEnter},
      {VK_INSERT, Flags(82), KeyName::Keypad0},
      {VK_CLEAR, Flags(76), KeyName::Keypad5},
      {VK_NUMPAD9, Flags(73), KeyName::Keypad9},
      {VK_OEM_1, Flags(39), KeyName::Other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windows::KeyNameOf(c.vk, c.flags), c.name) << c.vk << " " << (c.flags >> 16);
}

TEST(WindowsKeys, AKeyDownMeansAPcKeyOrTheWindowsOwn) {
  const HeldKeys none, ctrl{true}, left_alt{false, false, true}, alt_gr{true, false, false, true};
  HeldKeys num_lock;
  num_lock.num_lock = true;
  const struct {
    WPARAM vk;
    LPARAM flags;
    HeldKeys held;
    KeyDownMeaning::Kind kind;
    uint8_t character, scan;
  } cases[] = {
      {VK_ESCAPE, Flags(1), none, KeyDownMeaning::Key, 27, 1},
      {VK_F11, Flags(87), none, KeyDownMeaning::Key, 0, 133},
      {VK_F12, Flags(88), ctrl, KeyDownMeaning::Key, 0, 134},
      {VK_DELETE, Flags(83, true), none, KeyDownMeaning::Key, 0, 83},
      {VK_HOME, Flags(71), num_lock, KeyDownMeaning::Unknown, 0, 0},  // types 7
      {'A', Flags(30), ctrl, KeyDownMeaning::Key, 1, 30},
      {'D', Flags(32), left_alt, KeyDownMeaning::Key, 0, 32},
      {'Q', Flags(16), alt_gr, KeyDownMeaning::Unknown, 0, 0},  // AltGr types a character
      {'Q', Flags(16), none, KeyDownMeaning::Unknown, 0, 0},    // its character comes as WM_CHAR
      {VK_RETURN, Flags(28, false, true), left_alt, KeyDownMeaning::FullScreen, 0, 0},
      {VK_F4, Flags(62, false, true), left_alt, KeyDownMeaning::WindowsOwn, 0, 0},
      {VK_CANCEL, Flags(70, true), ctrl, KeyDownMeaning::Break, 0, 0},
      {VK_PAUSE, Flags(69), ctrl, KeyDownMeaning::Break, 0, 0},
      {VK_PAUSE, Flags(69), none, KeyDownMeaning::Unknown, 0, 0},
  };
  for (const auto& c : cases) {
    const KeyDownMeaning meaning = windows::MeaningOfKeyDown(c.vk, c.flags, c.held);
    EXPECT_EQ(meaning.kind, c.kind) << c.vk;
    if (meaning.kind != KeyDownMeaning::Key) continue;
    EXPECT_EQ(meaning.key.character, c.character) << c.vk;
    EXPECT_EQ(meaning.key.scan_code, c.scan) << c.vk;
  }
  EXPECT_TRUE(windows::MeaningOfKeyDown(VK_F1, Flags(59, false, false, true), none).repeat);
  EXPECT_FALSE(windows::MeaningOfKeyDown(VK_F1, Flags(59), none).repeat);
}

}  // namespace
