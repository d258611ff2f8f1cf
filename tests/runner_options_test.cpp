// The runner's command line: what its options and key names mean.
#include "platform/sim/runner_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Function and cursor keys carry character 0 and are told apart by scan code alone, F11 and F12 as
// 133 and 134; a letter such as d carries its character with scan code 0, and scan:200 sets the
// scan code directly.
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
    // Fatal, because the lines after it dereference the key, which an unknown name does not give.
    ASSERT_TRUE(key) << c.name;
    EXPECT_FALSE(key->click) << c.name;
    EXPECT_EQ(key->press.character, c.code) << c.name;
    EXPECT_EQ(key->press.scan_code, c.scan) << c.name;
    EXPECT_FALSE(key->press.ctrl_break) << c.name;
  }
  EXPECT_TRUE(sim::KeyFromToken("Break")->press.ctrl_break);
  // F12 is the last function key in the table above; a name beyond it gives no key at all.
  EXPECT_FALSE(sim::KeyFromToken("F13"));
}

TEST(RunnerOptions, EachProblemIsOneMessageFromParsingOrFromTheOptionsTogether) {
  // Some rows fail on one argument alone, others only when options are held against each other, as
  // --unplug E=1 with no such drive. In the adapter row the escape byte, 7F and the two-byte
  // control C2 9B come out as \x text, while the two bytes C3 A9, a printable letter, pass
  // unchanged.
  const struct {
    // Needs at least one entry, since the failure messages print args[0].
    std::vector<std::string> args;
    const char* problem;  // nullptr: accepted
  } cases[] = {
      {{"--drive", "C=1,1", "--drive", "D=2,2"}, nullptr},  // --drive repeats
      {{"--keys", "d", "--keys", "Esc"}, "--keys given twice"},
      {{"--bogus", "1"}, "unknown option '--bogus'"},
      // A value's control characters cannot end the message early or reach the terminal.
      {{"--h\nexit=0 drive=C dir=C:\\", "1"}, "unknown option '--h\\x0Aexit=0 drive=C dir=C:\\'"},
      {{"--adapter", "\x1b[2J\x7f\xc2\x9b\xc3\xa9"}, "unknown adapter '\\x1B[2J\\x7F\\xC2\\x9B\xc3\xa9'"},
      {{"--keys"}, "missing value after --keys"},
      {{"--adapter", "xga"}, "unknown adapter 'xga'"},
      {{"--sound", ""}, "--sound needs a file name"},
      {{"--unplug", "E=1"}, "bad --unplug: drive E: is not given by --drive or --cwd"},
      {{"--dir", "C:\\A", "--file", "C:\\A"}, "bad --file 'C:\\A': a directory of that name exists"},
      {{"--help"}, nullptr},
  };
  for (const auto& c : cases) {
    const auto options = sim::ParseRunnerOptions(c.args);
    if (c.problem == nullptr) {
      EXPECT_TRUE(options) << c.args[0] << ": " << options.Error();
    } else {
      // Should a bad command line be accepted, "(none)" stands in for the message, so the
      // comparison fails readably without asking a success for its error.
      EXPECT_EQ(options ? "(none)" : options.Error(), c.problem) << c.args[0];
    }
  }
}

TEST(RunnerOptions, TheHelpNamesTheRepeatableOptionsFromTheList) {
  const std::string help = sim::RunnerUsage();
  EXPECT_NE(help.find("Each option but --drive, --unplug, --dir, --file and --env may be given once.\n"),
            std::string::npos);
  // The line break and two blanks before the name pin each option to the start of its own help
  // line; a mention inside a sentence does not count.
  for (const char* option : {"--adapter NAME", "--keys TOKENS", "--timeline FILE", "--help"})
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
}

}  // namespace
