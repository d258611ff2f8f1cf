#include "platform/desktop/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSettings, TheUsageNamesTheProgramAndEndsWithItsDriveLines) {
  const std::string text = desktop::UsageText("volgauge", "Drives: from here.\n");
  EXPECT_EQ(text.rfind("usage: volgauge [DRIVE]\n", 0), 0u);
  EXPECT_NE(text.find("VOLGAUGE_ADAPTER"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 19), "Drives: from here.\n");
  EXPECT_EQ(std::string(desktop::VersionText), "volgauge 1.0\n");
}

}  // namespace
