/*
 * Checks a key queue with the limits of a type-ahead buffer. Keys enter through Key and leave in
 * order through Next, while breaks and the window's closing are kept apart from them and show once
 * the keys are read. Beyond that order, the tests cover a full buffer, the special place of Esc in
 * it, and auto-repeat, which depends on what was last told to Reading.
 */
#include "platform/desktop/key_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyQueue, KeysComeInOrderThenNothing) {
  desktop::KeyQueue input;
  EXPECT_FALSE(input.Next());
  input.Key({'d', 0, false});
  input.Key({0, 59, false});
  EXPECT_EQ(input.Next()->character, 'd');
  EXPECT_EQ(input.Next()->scan_code, 59);
  EXPECT_FALSE(input.Next());
}

TEST(KeyQueue, ABreakEndsAWaitOnceAndIsAskedForOnce) {
  desktop::KeyQueue input;
  input.Break();
  const auto key = input.Next();
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->ctrl_break);
  EXPECT_FALSE(input.Next());
  // Next has used up the first break, so TakeBreak needs one of its own.
  input.Break();
  EXPECT_TRUE(input.TakeBreak());
  EXPECT_FALSE(input.TakeBreak());
}

TEST(KeyQueue, KeysTypedBeforeABreakAreReadFirstAndTheBreakStaysAskable) {
  desktop::KeyQueue input;
  input.Key({'e', 0, false});
  input.Break();
  EXPECT_EQ(input.Next()->character, 'e');
  EXPECT_TRUE(input.TakeBreak());
}

TEST(KeyQueue, AClosedWindowReadsAsEscForEver) {
  desktop::KeyQueue input;
  input.Key({'d', 0, false});
  input.Close();
  EXPECT_TRUE(input.Closed());
  EXPECT_EQ(input.Next()->character, 'd');
  for (int i = 0; i < 3; ++i) {
    const auto key = input.Next();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->character, 27);
    EXPECT_EQ(key->scan_code, 1);
  }
}

TEST(KeyQueue, TypeAheadStopsAtFifteenKeysAndTheRestIsLost) {
  desktop::KeyQueue input;
  // The first fifteen, 'a' to 'o', stay; later keys are dropped and do not push out older ones.
  for (int i = 0; i < 200; ++i) input.Key({static_cast<uint8_t>('a' + i % 26), 0, false});
  for (int i = 0; i < 15; ++i) EXPECT_EQ(input.Next()->character, 'a' + i) << i;
  EXPECT_FALSE(input.Next());
  // Read empty again: the buffer takes keys as before.
  input.Key({'x', 0, false});
  EXPECT_EQ(input.Next()->character, 'x');
}

TEST(KeyQueue, EscOnAFullBufferTakesTheNewestKeysPlaceOnce) {
  desktop::KeyQueue input;
  for (int i = 0; i < 20; ++i) input.Key({'d', 0, false});
  // The buffer holds fifteen 'd' by now. Esc replaces the last, leaving fourteen and the Esc, and
  // the 'e' after it finds no room.
  input.Key({27, 1, false});
  input.Key({27, 1, false});  // a second Esc does not push out a key before the first
  input.Key({'e', 0, false});
  // True while the Esc is still unread behind the other keys.
  EXPECT_TRUE(input.EndAsked());
  for (int i = 0; i < 14; ++i) EXPECT_EQ(input.Next()->character, 'd') << i;
  EXPECT_EQ(input.Next()->character, 27);
  EXPECT_FALSE(input.Next());
}

TEST(KeyQueue, AutoRepeatCountsOnlyForAWaitingReadWithNothingTypedAhead) {
  struct Case {
    const char* what;
    bool reading;
    bool typed_ahead;
    bool repeat_taken;
  };
  const Case cases[] = {
      {"during a pass", false, false, false},
      {"during a pass, keys typed ahead", false, true, false},
      {"at a waiting read", true, false, true},
      {"at a waiting read that has a key already", true, true, false},
  };
  for (const Case& c : cases) {
    desktop::KeyQueue input;
    input.Reading(c.reading);
    if (c.typed_ahead) input.Key({'d', 0, false});
    // The second argument marks the key as an auto-repeat.
    input.Key({'r', 0, false}, true);
    input.Key({'r', 0, false}, true);  // the next repeat: the read has its key now
    std::size_t keys = 0;
    while (input.Next()) ++keys;
    // A waiting read with a key typed ahead gives 1 + 0: the repeat is dropped and only the 'd'
    // comes out.
    EXPECT_EQ(keys, (c.typed_ahead ? 1u : 0u) + (c.repeat_taken ? 1u : 0u)) << c.what;
  }
}

TEST(KeyQueue, AKeyPressedAnewIsTakenDuringAPass) {
  desktop::KeyQueue input;
  input.Reading(false);
  input.Key({'r', 0, false}, true);
  // Without the repeat mark the key counts as a new press, so exactly one 'r' is queued.
  input.Key({'r', 0, false});
  EXPECT_EQ(input.Next()->character, 'r');
  EXPECT_FALSE(input.Next());
}

}  // namespace
