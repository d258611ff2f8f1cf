/*
 * Checks the order in which Next hands out typed keys, a break and the closing of the window.
 * Typed keys come first; a break is then used up either by Next or by TakeBreak, whichever asks
 * first, while a closed window goes on answering.
 */
#include "platform/desktop/key_input.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyInput, KeysComeInOrderThenNothing) {
  desktop::KeyInput input;
  EXPECT_FALSE(input.Next());
  input.Key({'d', 0, false});
  input.Key({0, 59, false});
  EXPECT_EQ(input.Next()->character, 'd');
  EXPECT_EQ(input.Next()->scan_code, 59);
  EXPECT_FALSE(input.Next());
}

TEST(KeyInput, ABreakEndsAWaitOnceAndIsAskedForOnce) {
  desktop::KeyInput input;
  input.Break();
  const auto key = input.Next();
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->ctrl_break);
  EXPECT_FALSE(input.Next());
  // A second break is needed, since Next has already used up the first.
  input.Break();
  EXPECT_TRUE(input.TakeBreak());
  EXPECT_FALSE(input.TakeBreak());
}

TEST(KeyInput, KeysTypedBeforeABreakAreReadFirstAndTheBreakStaysAskable) {
  desktop::KeyInput input;
  input.Key({'e', 0, false});
  input.Break();
  EXPECT_EQ(input.Next()->character, 'e');
  EXPECT_TRUE(input.TakeBreak());
}

TEST(KeyInput, AClosedWindowReadsAsEscForEver) {
  desktop::KeyInput input;
  input.Key({'d', 0, false});
  input.Close();
  EXPECT_TRUE(input.Closed());
  EXPECT_EQ(input.Next()->character, 'd');
  // Repeated reads show that the Esc is not used up.
  for (int i = 0; i < 3; ++i) {
    const auto key = input.Next();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->character, 27);
    EXPECT_EQ(key->scan_code, 1);
  }
}

}  // namespace
