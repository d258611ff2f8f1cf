/*
 * Turns a string of runner options into a simulated PC, runs the program or a single routine on it
 * and hands back the record of what happened. The string is split into words, parsed by the
 * runner's own option parser and passed on as a configuration. The remaining helpers only read
 * such a record, picking lines from its draw and sound logs, or hold one screen against a stored
 * PNG.
 */
#include "tests/sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/sim/png_file.h"

namespace test {

namespace {
// Splits like a shell would for our purposes: blanks separate, double quotes group.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // `any` tells an empty quoted word from no word: --sound "" gives two words, the second empty,
  // while a run of blanks adds none. Quotes may also open inside a word, so a"b c"d gives ab cd.
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // The last word has no blank after it to end it; an unclosed quote ends here too.
  if (any) words.push_back(word);
  return words;
}
}  // namespace

namespace {
sim::SimConfig Described(const std::string& arguments) {
  const auto options = sim::ParseRunnerOptions(Words(arguments));
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The test
  // is marked failed, yet the run still goes ahead on a default configuration.
  EXPECT_TRUE(options) << options.Error();
  return options ? options->config : sim::SimConfig{};
}
}  // namespace

sim::SimRecord Run(const std::string& arguments) { return sim::RunOnSim(Described(arguments)); }

sim::SimRecord RunRoutine(const std::string& arguments, const std::function<void()>& routine) {
  return sim::RunOnSim(Described(arguments), routine);
}

sim::SimRecord RunRoutineWithRowBits(const std::string& arguments,
                                     const std::function<void()>& routine) {
  sim::SimConfig config = Described(arguments);
  // Set after parsing, so it holds whatever the arguments say.
  config.text_as_row_bits = true;
  return sim::RunOnSim(config, routine);
}

std::vector<std::string> DrawnTexts(const sim::SimRecord& record) {
  std::vector<std::string> texts;
  for (const auto& line : record.draws) {
    if (line.rfind("text ", 0) != 0) continue;
    const size_t quote = line.find('"');
    // The text must be the last thing on the line. With the opening quote at index 9 of a
    // 13-character line, 13 - 9 - 2 leaves the 2 characters between the quotes.
    texts.push_back(line.substr(quote + 1, line.size() - quote - 2));
  }
  return texts;
}

std::vector<std::string> DrawsStartingWith(const sim::SimRecord& record, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const auto& line : record.draws)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

size_t SoundCount(const sim::SimRecord& record, const std::string& line) {
  size_t count = 0;
  // Whole lines are compared, so "on 680" does not count "on 6800".
  for (const auto& event : record.sound) count += event == line;
  return count;
}

std::string CompareWithGolden(const sim::Screen& screen, const std::string& name) {
  const std::string path = std::string(VOLGAUGE_GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("VOLGAUGE_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the golden file; nothing is compared then, and the result is
  // "" whenever the write succeeds.
  if (update != nullptr && std::string(update) == "1") {
    const auto written = sim::WriteScreenPng(path, screen);
    return written ? "" : written.Error();
  }
  const auto read = sim::ReadScreenPng(path);
  if (!read) return read.Error();
  const sim::Screen& golden = *read;
  // Sizes come first because the loop below reads the golden image at the screen's coordinates.
  if (golden.width != screen.width || golden.height != screen.height) {
    std::ostringstream out;
    out << name << ": golden is " << golden.width << "x" << golden.height << ", screen is "
        << screen.width << "x" << screen.height;
    return out.str();
  }
  // Counts every differing pixel but describes only the first, going row by row from the top: the
  // increment runs only on a difference and yields 0 just once.
  size_t differing = 0;
  std::ostringstream first;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) != golden.At(x, y) && differing++ == 0)
        first << " first at (" << x << ", " << y << "): golden " << int(golden.At(x, y))
              << ", screen " << int(screen.At(x, y));
  if (differing == 0) return "";
  std::ostringstream out;
  out << name << ": " << differing << " pixels differ;" << first.str();
  return out.str();
}

}  // namespace test
