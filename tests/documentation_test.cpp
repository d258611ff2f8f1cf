// The notice in the hint bar when the documentation file is found nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim_fixture.h"
#include "ui/colours.h"
#include "ui/layout.h"

namespace {

using Lines = std::vector<std::string>;

// The texts drawn on the hint bar (the text itself, not its shadow), in order.
Lines HintBarTexts(const std::string& pc) {
  const auto record = test::Run(pc + " --drive C=100,50 --keys Esc");
  Lines texts;
  for (const auto& line : test::DrawsStartingWith(record, "text "))
    if (line.find(" " + std::to_string(479 - HintTextAboveMaxY - 1) + " 15 \"") != std::string::npos)
      texts.push_back(line.substr(line.find('"') + 1, line.size() - line.find('"') - 2));
  return texts;
}

const std::string Hint = "Select Drive?...  Or Press Escape to Quit.";
const std::string Notice = "VOLGAUGE.DOC not found on PATH.";

// Whether the notice stands beside the hint; the hint is always there, so a
// screen with nothing drawn shows neither.
bool NoticeShown(const std::string& pc) {
  const Lines texts = HintBarTexts(pc);
  EXPECT_FALSE(texts.empty()) << pc << ": no hint drawn";
  if (texts == Lines{Hint}) return false;
  EXPECT_EQ(texts, (Lines{Hint, Notice})) << pc;
  return true;
}

TEST(Documentation, NoticeOnlyWhenTheFileIsFoundNowhere) {
  const struct {
    const char* pc;
    bool notice;
  } cases[] = {
      {"", true},
      {"--file C:\\VOLGAUGE.DOC", false},
      {"--cwd C:\\UTIL --file C:\\UTIL\\volgauge.doc", false},
      {"--cwd C:\\UTIL --file C:\\VOLGAUGE.DOC", true},  // not in the start directory
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATH=C:\\DOS;C:\\DOCS", false},
      // The name looked for is upper-cased; the entries are taken as they are.
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env path=C:\\DOCS", true},
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATH=C:\\DOCS\\", false},
      {"--file D:\\VOLGAUGE.DOC --drive D=1,1 --env PATH=D:", false},
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATH=C:\\DOS", true},
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATH=", true},
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATHS=C:\\DOCS", true},
      {"--dir C:\\VOLGAUGE.DOC", true},  // a directory does not count
      {"--dir C:\\DOCS\\VOLGAUGE.DOC --env PATH=C:\\DOCS", true},
      {"--file C:\\DOCS\\VOLGAUGE.DOC --env PATH=;;C:\\DOCS;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoticeShown(c.pc), c.notice) << c.pc;
}

TEST(Documentation, NoticeEndsInsideTheHintBar) {
  const auto record = test::Run("--drive C=100,50 --keys Esc");
  const sim::Screen& screen = record.screens.at(0);
  // The hint bar's face runs to x = 615; right of the notice it stays grey.
  for (int y = 440; y <= 452; ++y)
    for (int x = 600; x <= 615; ++x) ASSERT_EQ(screen.At(x, y), LightGrey) << x << "," << y;
  // And the notice is there, left of that.
  int drawn = 0;
  for (int y = 440; y <= 452; ++y)
    for (int x = 338; x < 600; ++x) drawn += screen.At(x, y) != LightGrey;
  EXPECT_GT(drawn, 100);
}

}  // namespace
