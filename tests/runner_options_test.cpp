// The runner's command line: what its options and key names mean.
#include "platform/sim/runner_options.h"

#include <gtest/gtest.h>

namespace {

TEST(RunnerKeys, NamedKeysGiveTheCodesOfARealKeyboard) {
  const struct {
    const char* name;
    uint8_t code, scan;
  } cases[] = {{"Esc", 27, 1},  {"Enter", 13, 28}, {"Tab", 9, 15},   {"Backspace", 8, 14},
               {"Space", 32, 57}, {"F1", 0, 59},   {"F10", 0, 68},   {"F11", 0, 133},
               {"F12", 0, 134}, {"Home", 0, 71},   {"PgDn", 0, 81},  {"Ins", 0, 82},
               {"Del", 0, 83},  {"Left", 0, 75},   {"d", 'd', 0},    {"scan:200", 0, 200}};
  for (const auto& c : cases) {
    const auto key = sim::KeyFromToken(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_FALSE(key->click) << c.name;
    EXPECT_EQ(key->press.character, c.code) << c.name;
    EXPECT_EQ(key->press.scan_code, c.scan) << c.name;
    EXPECT_FALSE(key->press.ctrl_break) << c.name;
  }
  EXPECT_TRUE(sim::KeyFromToken("Break")->press.ctrl_break);
  EXPECT_FALSE(sim::KeyFromToken("F13"));
}

}  // namespace
