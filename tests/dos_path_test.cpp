/*
 * Checks how ParseDosPath splits a path or refuses it. A helper writes the parsed drive, root and
 * names back as one short line, so a table can hold each input beside its expected result. Two
 * further tests call the parser directly, to pin the length limit and to refuse a text far beyond
 * it.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parse as one line: drive (or '-'), '\' when from the root, then the names
// ("^" for "..") separated by '|'; "refused" when DOS would not take the path.
std::string Parsed(const std::string& text) {
  DosPath path;
  if (!ParseDosPath(text.data(), text.size(), path)) return "refused";
  std::string out(1, path.drive != 0 ? path.drive : '-');
  if (path.from_root) out += '\\';
  for (uint8_t i = 0; i < path.count; ++i) {
    if (i) out += '|';
    // A name is only a start and a length, so it must be cut from the same text that was parsed; a
    // parent step is told by its flag alone.
    out += path.names[i].up ? "^" : text.substr(path.names[i].start, path.names[i].length);
  }
  return out;
}

TEST(DosPath, SplitsDriveRootAndNames) {
  const struct {
    const char* text;
    const char* parsed;
  } cases[] = {
      {"", "-"},
      {"C:", "C"},
      {"c:\\", "C\\"},
      {"\\", "-\\"},
      {"UTIL", "-UTIL"},
      {"X:\\A\\..\\B", "X\\A|^|B"},
      {"d:util\\bin", "Dutil|bin"},
      {"C:/usr/bin", "C\\usr|bin"},            // DOS takes "/" as well
      {"A\\\\B\\", "-A|B"},                     // empty names are skipped
      {".\\.\\A\\.", "-A"},                     // "." names nothing
      {"..\\..", "-^|^"},
      {"...", "-..."},                          // only ".." is the parent
      {"a rather long name.text", "-a rather long name.text"},
      {"1:\\", "refused"},
      {"[:", "refused"},
      {"@:", "refused"},
      {"C:\\A:B", "refused"},
      {"C:\\A*", "refused"},
      {"C:\\A?", "refused"},
      {"A|B", "refused"},
      {"A<B", "refused"},
      {"A\"B", "refused"},
      {"A\x01", "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.parsed) << '"' << c.text << '"';
}

TEST(DosPath, length_255_is_taken_256_is_refused) {
  std::string longest(DosPathMaxLength, 'A');
  // One-letter names at the even places pack 128 names into 255 characters, the last one starting
  // at 254.
  for (size_t i = 1; i < longest.size(); i += 2) longest[i] = '\\';
  DosPath path;
  ASSERT_TRUE(ParseDosPath(longest.data(), longest.size(), path));
  EXPECT_EQ(path.count, 128);
  EXPECT_EQ(path.names[127].start, 254);
  // The added backslash brings no new name, so the length alone causes the refusal.
  const std::string too_long = longest + "\\";
  EXPECT_FALSE(ParseDosPath(too_long.data(), too_long.size(), path));
}

TEST(DosPath, AHugeTextIsRefused) {
  std::string huge;
  // This makes 130000 characters, more than a 16-bit length can hold.
  for (int i = 0; i < 65000; ++i) huge += "A\\";
  DosPath path;
  EXPECT_FALSE(ParseDosPath(huge.data(), huge.size(), path));
}

}  // namespace
