/*
 * Checks the square wave sample by sample. Changes are scheduled at absolute sample positions, a
 * divisor for a tone and 0 for silence, then rendered into a buffer that is cut into runs of
 * nonzero samples. Successive renders continue one timeline, so a buffer's index 0 is wherever the
 * previous render stopped.
 */
#include "platform/desktop/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Rate = 44100;

std::vector<int16_t> Render(desktop::SquareWave& wave, int count) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  wave.Render(out.data(), count);
  return out;
}

// Runs of sound as (start, length).
std::vector<std::pair<int, int>> Sounds(const std::vector<int16_t>& s) {
  std::vector<std::pair<int, int>> runs;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    if (s[i] == 0) continue;
    // A gap opens a new run with length 0, which the increment below makes 1; both halves of the
    // wave count as sound.
    if (runs.empty() || runs.back().first + runs.back().second != i) runs.push_back({i, 0});
    ++runs.back().second;
  }
  return runs;
}

TEST(SquareWave, ATonePlaysAtTheTimerFrequencyFromItsSample) {
  desktop::SquareWave wave(Rate);
  wave.Schedule(100, 8523);  // 1193181 / 8523 = 140 Hz
  wave.Schedule(100 + Rate / 10, 0);
  const auto s = Render(wave, Rate / 5);
  ASSERT_EQ(Sounds(s).front().first, 100);
  int flips = 0;
  // Two sign changes per period; the nonzero test keeps the drop from the low half to silence from
  // counting as one.
  for (size_t i = 101; i < s.size(); ++i) flips += (s[i] < 0) != (s[i - 1] < 0) && s[i] != 0;
  EXPECT_NEAR(flips, 2 * 14, 1);  // 0.1 s of 140 Hz
  EXPECT_EQ(s[100], desktop::SquareWave::Amplitude);  // the high half first
}

TEST(SquareWave, AClickSwitchedOffAtOnceStillSoundsAsAShortPulse) {
  desktop::SquareWave wave(Rate);
  wave.Schedule(10, 1754);
  wave.Schedule(10, 0);
  const auto runs = Sounds(Render(wave, 1000));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].second, wave.MinPulseSamples());
}

TEST(SquareWave, ClicksInsideOnePulseRetriggerItClicksFurtherApartStaySeparate) {
  desktop::SquareWave wave(Rate);
  const int pulse = wave.MinPulseSamples();
  // With a pulse of 44 samples, starts 0 and 22 merge into one run of 66, and 132 begins the
  // second.
  for (int start : {0, pulse / 2, 3 * pulse}) {
    wave.Schedule(start, 1754);
    wave.Schedule(start, 0);
  }
  const auto runs = Sounds(Render(wave, 10 * pulse));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].second, pulse / 2 + pulse);
  EXPECT_EQ(runs[1].first, 3 * pulse);
}

TEST(SquareWave, ALateChangeHappensAtOnceAndNothingGoesBackInTime) {
  desktop::SquareWave wave(Rate);
  Render(wave, 500);
  wave.Schedule(100, 8523);  // already rendered: starts now
  wave.Schedule(50, 0);      // before the last change: right after it
  const auto runs = Sounds(Render(wave, 500));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_TRUE(wave.Idle());
}

}  // namespace
