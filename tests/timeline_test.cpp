// The simulated PC's timeline: drawing, DOS calls, key reads and the speaker in
// the order they happened, and what only that order shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

bool StartsWith(const std::string& line, const std::string& prefix) {
  return line.rfind(prefix, 0) == 0;
}

// The timeline lines of one kind with their kind taken off.
Lines OfKind(const sim::SimRecord& record, const std::string& kind) {
  Lines lines;
  for (const auto& line : record.timeline)
    if (StartsWith(line, kind + " ")) lines.push_back(line.substr(kind.size() + 1));
  return lines;
}

// A PC with a figure pass (C:, 50 per cent used) and a missing-disk pass (D:).
constexpr const char* Pc = "--drive C=1000,500 --drive D=notready --keys \"d Esc\"";

TEST(Timeline, HoldsEachLogInItsOwnOrderAndTheKeyReads) {
  const auto record = test::Run(Pc);
  EXPECT_EQ(OfKind(record, "draw"), record.draws);
  EXPECT_EQ(OfKind(record, "dos"), record.dos);
  Lines sound = OfKind(record, "sound");
  // The speaker lines carry the divisor besides the frequency.
  for (auto& line : sound)
    if (StartsWith(line, "on ")) line = line.substr(0, line.rfind(' '));
  EXPECT_EQ(sound, record.sound);
  EXPECT_EQ(OfKind(record, "key"),
            (Lines{"read 1", "press 100 0", "read 2", "press 27 1"}));
  EXPECT_EQ(record.key_reads, record.screens.size());
}

TEST(Timeline, SpeakerEventsCarryTheTimerDivisor) {
  const auto record = test::Run(Pc);
  const Lines sound = OfKind(record, "sound");
  EXPECT_NE(std::find(sound.begin(), sound.end(), "on 680 1754"), sound.end());
  EXPECT_NE(std::find(sound.begin(), sound.end(), "on 140 8522"), sound.end());
  EXPECT_NE(std::find(sound.begin(), sound.end(), "on 280 4261"), sound.end());
}

TEST(Timeline, EachClickFollowsItsOwnBarOfTheFill) {
  // From the first bar of the fill to the key read: bar, click, bar, click, ...
  // each bar two pixels longer, nothing else in between.
  const auto record = test::Run("--drive C=1000,500 --keys Esc");
  const auto& t = record.timeline;
  const auto first = std::find_if(t.begin(), t.end(), [](const std::string& line) {
    return StartsWith(line, "draw bar 30 22 ") && line.back() == '4';
  });
  ASSERT_NE(first, t.end());
  const auto read = std::find(first, t.end(), "key read 1");
  ASSERT_NE(read, t.end());
  const Lines fill(first, read);
  ASSERT_EQ(fill.size() % 3, 0u);
  ASSERT_EQ(fill.size() / 3, 139u);
  for (size_t step = 0; step < fill.size() / 3; ++step) {
    EXPECT_EQ(fill[3 * step], "draw bar 30 22 " + std::to_string(30 + 2 * step) + " 34 4") << step;
    EXPECT_EQ(fill[3 * step + 1], "sound on 680 1754") << step;
    EXPECT_EQ(fill[3 * step + 2], "sound off") << step;
  }
}

TEST(Timeline, BeepComesAfterTheMessageIsDrawn) {
  const auto record = test::Run(Pc);
  const auto& t = record.timeline;
  const auto message = std::find_if(t.begin(), t.end(), [](const std::string& line) {
    return StartsWith(line, "draw text ") &&
           line.find("\"Unformatted... or Missing Disk.\"") != std::string::npos;
  });
  ASSERT_NE(message, t.end());
  const auto beep = std::find(t.begin(), t.end(), "sound on 140 8522");
  ASSERT_NE(beep, t.end());
  EXPECT_LT(message, beep);
  // Both lines of the shadowed message come before the first tone.
  size_t texts_before = 0;
  for (auto it = t.begin(); it != beep; ++it)
    texts_before += it->find("\"Unformatted... or Missing Disk.\"") != std::string::npos;
  EXPECT_EQ(texts_before, 2u);
  const Lines tones(beep, beep + 7);
  EXPECT_EQ(tones, (Lines{"sound on 140 8522", "sound delay 40", "sound off", "sound delay 20",
                          "sound on 280 4261", "sound delay 40", "sound off"}));
}

TEST(Timeline, NothingIsDrawnWhileATonePlays) {
  // Figures, a missing disk, a full drive and the current drive, one run.
  const auto record =
      test::Run("--drive C=1000,500 --drive D=notready --drive E=100,0 --keys \"d e @ Esc\"");
  bool on = false;
  size_t tones = 0;
  for (const auto& line : record.timeline) {
    if (StartsWith(line, "sound on ")) {
      EXPECT_FALSE(on) << "a tone on while one plays";
      on = true;
      ++tones;
    } else if (line == "sound off") {
      on = false;
    } else {
      EXPECT_FALSE(on && !StartsWith(line, "sound delay ")) << line << " while a tone plays";
    }
  }
  EXPECT_FALSE(on);
  EXPECT_GT(tones, 400u);  // the three fills and the beep were all there to check
}

TEST(Timeline, HandedOnAsItHappensInsteadOfKept) {
  // What a runner that writes files gets: the same events, and nothing kept.
  const std::string pc = "--drive C=1000,500 --drive D=notready --keys \"d Esc\"";
  const auto kept = test::Run(pc);
  Lines sound, draws, dos, timeline;
  std::vector<std::vector<uint8_t>> screens;
  sim::SimOutput output;
  output.sound.to = [&](const std::string& line) { sound.push_back(line); };
  output.draws.to = [&](const std::string& line) { draws.push_back(line); };
  output.dos.to = [&](const std::string& line) { dos.push_back(line); };
  output.timeline.to = [&](const std::string& line) { timeline.push_back(line); };
  output.screens.to = [&](const sim::Screen& screen) { screens.push_back(screen.pixels); };
  const auto options =
      sim::ParseRunnerOptions({"--drive", "C=1000,500", "--drive", "D=notready", "--keys", "d Esc"});
  ASSERT_TRUE(options) << options.Error();
  const auto passed = sim::RunOnSim(options->config, output);
  EXPECT_EQ(sound, kept.sound);
  EXPECT_EQ(draws, kept.draws);
  EXPECT_EQ(dos, kept.dos);
  EXPECT_EQ(timeline, kept.timeline);
  ASSERT_EQ(screens.size(), kept.screens.size());
  for (size_t i = 0; i < screens.size(); ++i) EXPECT_EQ(screens[i], kept.screens[i].pixels);
  EXPECT_TRUE(passed.sound.empty() && passed.draws.empty() && passed.dos.empty() &&
              passed.timeline.empty() && passed.screens.empty());
  EXPECT_EQ(passed.key_reads, 2u);
  EXPECT_EQ(passed.exit_code, 0);
}

}  // namespace
