/*
 * Checks the desktop's settings: the drive list, the adapter name and the command line, and that
 * the manual page covers the options. The parsers return a value or an error, and the error text
 * is tested as closely as the value, because it repeats user input and must stay short and on one
 * line.
 */
#include "platform/linux/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Every option and setting of the table, and this desktop's VOLGAUGE_DRIVES,
// is named on the manual page (where "\-" is a hyphen) as a word of its own.
TEST(DesktopOptions, TheManualPageNamesEveryOption) {
  std::ifstream file(VOLGAUGE_MANUAL_PAGE);
  ASSERT_TRUE(file) << VOLGAUGE_MANUAL_PAGE;
  std::stringstream read;
  read << file.rdbuf();
  std::string page;
  const std::string source = read.str();
  for (size_t i = 0; i < source.size(); ++i) {
    // Steps over the backslash, so that the line below adds just the hyphen.
    if (source.compare(i, 2, "\\-") == 0) ++i;
    page += source[i];
  }
  // The hyphen counts as part of a word, so an option is not found inside a longer one that merely
  // begins with it.
  const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
  std::vector<std::string> names = desktop::OptionNames();
  names.push_back("VOLGAUGE_DRIVES");
  for (const std::string& name : names) {
    bool found = false;
    // Goes on past occurrences inside longer words until one stands by itself or the page ends.
    for (size_t at = page.find(name); at != std::string::npos && !found; at = page.find(name, at + 1))
      found = (at == 0 || !word_char(page[at - 1])) &&
              (at + name.size() == page.size() || !word_char(page[at + name.size()]));
    EXPECT_TRUE(found) << name;
  }
}

TEST(DriveSetting, AcceptsLettersInEitherCaseAndATrailingSemicolon) {
  // Letters come back in upper case, and the last semicolon adds no empty fourth entry.
  auto drives = linux_machine::ParseDriveSetting("c=/;d=/home;E=/mnt/usb;");
  ASSERT_TRUE(drives) << drives.Error();
  ASSERT_EQ(drives->size(), 3u);
  EXPECT_EQ((*drives)[0].letter, 'C');
  EXPECT_EQ((*drives)[1].directory, "/home");
  EXPECT_EQ((*drives)[2].letter, 'E');
}

// Letters are compared after their case is evened out, so "C=/;c=/tmp" gives C twice.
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
    const auto drives = linux_machine::ParseDriveSetting(c.text);
    ASSERT_FALSE(drives) << c.text;
    EXPECT_NE(drives.Error().find(c.says), std::string::npos) << c.text << ": " << drives.Error();
    EXPECT_EQ(drives.Error().find('\n'), std::string::npos) << "one line";
  }
}

TEST(DriveSetting, AMessageQuotesAtMost80CharactersOfTheValueOnOneLine) {
  const std::string huge = "C=" + std::string(50'000, 'x') + ";C=/";
  const auto long_drives = linux_machine::ParseDriveSetting(huge);
  ASSERT_FALSE(long_drives);
  // rfind from position 0 with result 0 means "starts with". The 80 characters quoted are "C=" and
  // 78 of the x's, followed by dots.
  EXPECT_EQ(long_drives.Error().rfind("VOLGAUGE_DRIVES='" + huge.substr(0, 80) + "...': ", 0), 0u)
      << long_drives.Error();
  EXPECT_LT(long_drives.Error().size(), 200u);
  const auto controls = linux_machine::ParseDriveSetting("C\n=/\x1b[2J");
  ASSERT_FALSE(controls);
  // Control characters are written as \x and two hex digits, so a newline in the value cannot
  // break the message in two.
  EXPECT_EQ(controls.Error().rfind("VOLGAUGE_DRIVES='C\\x0A=/\\x1B[2J': ", 0), 0u) << controls.Error();
  const auto long_adapter = linux_machine::AdapterHardware(std::string(10'000, 'v'));
  ASSERT_FALSE(long_adapter);
  EXPECT_NE(long_adapter.Error().find("='" + std::string(80, 'v') + "...' names no adapter"),
            std::string::npos);
  EXPECT_LT(long_adapter.Error().size(), 300u);
}

// An empty name means VGA. Names are matched by case, so "VGA" in capitals is refused.
TEST(Adapter, NamesOfTheSimulatorAndVgaByDefault) {
  EXPECT_EQ(linux_machine::AdapterHardware("")->kind, DisplayKind::Vga);
  EXPECT_EQ(linux_machine::AdapterHardware("att")->kind, DisplayKind::Cga);
  EXPECT_EQ(linux_machine::AdapterHardware("ega64")->ega_memory_kb, 64);
  EXPECT_TRUE(linux_machine::AdapterHardware("egamono")->ega_mono);
  EXPECT_EQ(linux_machine::AdapterHardware("none")->kind, DisplayKind::None);
  const auto upper = linux_machine::AdapterHardware("VGA");
  ASSERT_FALSE(upper);
  EXPECT_NE(upper.Error().find("names no adapter"), std::string::npos);
}

TEST(CommandLine, OptionsStartWithADashEverythingElseIsTheProgramsParameters) {
  // The option is recognised even after a parameter, and is not passed on to the program.
  auto line = linux_machine::ParseCommandLine({"d", "--version"});
  ASSERT_TRUE(line) << line.Error();
  EXPECT_TRUE(line->version);
  EXPECT_EQ(line->program_arguments, std::vector<std::string>{"d"});
  const auto unknown = linux_machine::ParseCommandLine({"-x"});
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.Error().find("'-x'"), std::string::npos);
  const auto controls = linux_machine::ParseCommandLine({"-x\x1b[2J\n"});
  ASSERT_FALSE(controls);
  EXPECT_EQ(controls.Error(), "unknown option '-x\\x1B[2J\\x0A'");
}

}  // namespace
