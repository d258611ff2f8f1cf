/*
 * Checks the wording of the usage and version texts and how a command line is split into options
 * and program arguments.
 */
#include "platform/desktop/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSettings, TheUsageNamesTheProgramAndTakesTheMachinesDriveLines) {
  const std::string text = desktop::UsageText("volgauge", "what it prints\n", "  DRIVES    here\n");
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(text.rfind("usage: volgauge [DRIVE]\n", 0), 0u);
  EXPECT_NE(text.find("\n  --drives    what it prints\nKeys:"), std::string::npos);
  EXPECT_NE(text.find("VOLGAUGE_ADAPTER"), std::string::npos);
  // 17 is the length of the drive lines passed in, 2 + 6 + 4 + 4 and the newline, so they must end
  // the text.
  EXPECT_EQ(text.substr(text.size() - 17), "  DRIVES    here\n");
  EXPECT_NE(text.find("\n  --help, -h  this text\n"), std::string::npos);
  EXPECT_NE(text.find("\n  VOLGAUGE_DEBUG     1: "), std::string::npos);
  EXPECT_EQ(std::string(desktop::VersionText).rfind("volgauge " VOLGAUGE_VERSION "\nLicence: MIT ", 0), 0u);
}

TEST(DesktopSettings, DrivesIsAnOptionLikeHelpAndVersion) {
  const auto line = desktop::ParseCommandLine({"--drives", "e"});
  ASSERT_TRUE(line) << line.Error();
  EXPECT_TRUE(line->drives);
  EXPECT_FALSE(line->help);
  // Only "e" is left over; the count is asserted first because the next line indexes the list.
  ASSERT_EQ(line->program_arguments.size(), 1u);
  EXPECT_EQ(line->program_arguments[0], "e");
}

}  // namespace
