#include "platform/linux/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveSetting, AcceptsLettersInEitherCaseAndATrailingSemicolon) {
  std::string error;
  auto drives = linux_machine::ParseDriveSetting("c=/;d=/home;E=/mnt/usb;", error);
  ASSERT_TRUE(drives) << error;
  ASSERT_EQ(drives->size(), 3u);
  EXPECT_EQ((*drives)[0].letter, 'C');
  EXPECT_EQ((*drives)[1].directory, "/home");
  EXPECT_EQ((*drives)[2].letter, 'E');
}

TEST(DriveSetting, MalformedValuesGetAMessage) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "names no drive"},       {";", "names no drive"},
      {"C:/", "LETTER=/DIRECTORY"}, {"C=", "LETTER=/DIRECTORY"},
      {"1=/", "LETTER=/DIRECTORY"}, {"C=home", "not absolute"},
      {"C=/;c=/tmp", "given twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(linux_machine::ParseDriveSetting(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(DriveSetting, AMessageQuotesAtMost80CharactersOfTheValueOnOneLine) {
  std::string error;
  const std::string huge = "C=" + std::string(50'000, 'x') + ";C=/";
  EXPECT_FALSE(linux_machine::ParseDriveSetting(huge, error));
  EXPECT_EQ(error.rfind("VOLGAUGE_DRIVES='" + huge.substr(0, 80) + "...': ", 0), 0u) << error;
  EXPECT_LT(error.size(), 200u);
  EXPECT_FALSE(linux_machine::ParseDriveSetting("C\n=/\x1b[2J", error));
  EXPECT_EQ(error.rfind("VOLGAUGE_DRIVES='C\\x0A=/\\x1B[2J': ", 0), 0u) << error;
  EXPECT_FALSE(linux_machine::AdapterHardware(std::string(10'000, 'v'), error));
  EXPECT_NE(error.find("='" + std::string(80, 'v') + "...' names no adapter"), std::string::npos);
  EXPECT_LT(error.size(), 300u);
}

TEST(Adapter, NamesOfTheSimulatorAndVgaByDefault) {
  std::string error;
  EXPECT_EQ(linux_machine::AdapterHardware("", error)->kind, DisplayKind::Vga);
  EXPECT_EQ(linux_machine::AdapterHardware("att", error)->kind, DisplayKind::Cga);
  EXPECT_EQ(linux_machine::AdapterHardware("ega64", error)->ega_memory_kb, 64);
  EXPECT_TRUE(linux_machine::AdapterHardware("egamono", error)->ega_mono);
  EXPECT_EQ(linux_machine::AdapterHardware("none", error)->kind, DisplayKind::None);
  EXPECT_FALSE(linux_machine::AdapterHardware("VGA", error));
  EXPECT_NE(error.find("names no adapter"), std::string::npos);
}

TEST(CommandLine, OptionsStartWithADashEverythingElseIsTheProgramsParameters) {
  std::string error;
  auto line = linux_machine::ParseCommandLine({"d", "--version"}, error);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->version);
  EXPECT_EQ(line->program_arguments, std::vector<std::string>{"d"});
  EXPECT_FALSE(linux_machine::ParseCommandLine({"-x"}, error));
  EXPECT_NE(error.find("'-x'"), std::string::npos);
  EXPECT_FALSE(linux_machine::ParseCommandLine({"-x\x1b[2J\n"}, error));
  EXPECT_EQ(error, "unknown option '-x\\x1B[2J\\x0A'");
}

}  // namespace
