// How keys and the command line become passes, and how the loop ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim_fixture.h"
#include "ui/layout.h"

namespace {

using Lines = std::vector<std::string>;

// The drive label of every pass, in order (its text, one pixel up and left of
// its place in the box left of the meter).
Lines PassLabels(const sim::SimRecord& record) {
  const std::string label = "text " + std::to_string(DriveLabelAt.x - 1) + " " +
                            std::to_string(DriveLabelAt.y - 1) + " ";
  Lines labels;
  for (const auto& line : test::DrawsStartingWith(record, label))
    labels.push_back(line.substr(line.find('"') + 1, line.size() - line.find('"') - 2));
  return labels;
}

constexpr const char* Drives = "--drive A=notready --drive C=1000,500 --drive D=1000,250 ";

TEST(KeyLoop, EachKeyNamesThePassAfterIt) {
  const struct {
    const char* keys;
    const char* equipment;
    Lines labels;
  } cases[] = {
      {"d Esc", "0", {"C:", "D:"}},
      {"a D z Esc", "0", {"C:", "A:", "D:", "Z:"}},
      // B: is swallowed with one diskette drive, and read as usual otherwise.
      {"b B d Esc", "1", {"C:", "D:"}},
      {"b Esc", "0x41", {"C:", "B:"}},
      {"b b Esc", "1", {"C:"}},
      {"@ Esc", "0", {"C:", "@:"}},
      {"1 Space Enter Tab Backspace [ ` { Esc", "0",
       {"C:", "1:", " :", "\\x0D:", "\\x09:", "\\x08:", "[:", "`:", "{:"}},
      {"0xE9 Esc", "0", {"C:", "\\xE9:"}},
      // Keys without a character: a pass for the 0, then one for the scan code.
      {"Up Esc", "0", {"C:", "\\x00:", "H:"}},
      {"Left Right Down Esc", "0", {"C:", "\\x00:", "K:", "\\x00:", "M:", "\\x00:", "P:"}},
      {"F6 Esc", "0", {"C:", "\\x00:", "@:"}},
      {"F7 F8 Esc", "1", {"C:", "\\x00:", "A:", "\\x00:"}},
      {"F1 Esc", "0", {"C:", "\\x00:", ";:"}},
  };
  for (const auto& c : cases) {
    const auto record = test::Run(std::string(Drives) + "--equipment " + c.equipment +
                                  " --keys \"" + c.keys + "\"");
    EXPECT_EQ(PassLabels(record), c.labels) << c.keys;
    EXPECT_EQ(record.exit_code, 0) << c.keys;
  }
}

TEST(KeyLoop, StartLetterFromTheFirstParameter) {
  const struct {
    const char* arguments;
    const char* equipment;
    const char* label;
  } cases[] = {
      {"", "0", "C:"},          {"-- dfoo", "0", "D:"},     {"-- a c", "0", "A:"},
      {"-- b", "1", "C:"},      {"-- B", "1", "C:"},        {"-- b", "0", "B:"},
      {"-- @", "0", "@:"},      {"-- 7", "0", "7:"},
  };
  for (const auto& c : cases) {
    const auto record = test::Run(std::string(Drives) + "--equipment " + c.equipment +
                                  " --keys Esc " + c.arguments);
    EXPECT_EQ(PassLabels(record), Lines{c.label}) << c.arguments;
  }
}

TEST(KeyLoop, EscRestoresTheStartDirectoryBreakDoesNot) {
  const std::string pc = std::string(Drives) + "--cwd C:\\UTIL ";
  const auto esc = test::Run(pc + "--keys \"d Esc\"");
  EXPECT_EQ(esc.exit_code, 0);
  EXPECT_EQ(esc.final_dir, "C:\\UTIL");
  EXPECT_TRUE(esc.graphics_left);

  const auto brk = test::Run(pc + "--keys \"d Break Esc\"");
  EXPECT_EQ(brk.exit_code, 255);
  EXPECT_EQ(brk.final_drive, 'D');  // the last drive the row selected
  EXPECT_FALSE(brk.graphics_left);
  EXPECT_EQ(PassLabels(brk), (Lines{"C:", "D:"}));
}

TEST(KeyLoop, FinalChangeOfDirectoryMayFailSilently) {
  // The start directory is on a drive the row leaves behind, and exists.
  const auto record = test::Run("--drive C=100,50 --drive D=100,50 --cwd D:\\WORK --keys \"c Esc\"");
  EXPECT_EQ(record.exit_code, 0);
  EXPECT_EQ(record.final_dir, "D:\\WORK");
  EXPECT_EQ(PassLabels(record), (Lines{"C:", "C:"}));
}

TEST(KeyLoop, KeysRunningOutEndTheRunWithStatus3) {
  const auto record = test::Run("--drive C=100,50 --keys d");
  EXPECT_TRUE(record.keys_ran_out);
  EXPECT_EQ(record.exit_code, 3);
  EXPECT_EQ(record.screens.size(), 2u);
}

}  // namespace
