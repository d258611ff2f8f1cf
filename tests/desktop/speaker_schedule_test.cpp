#include "platform/desktop/speaker_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Latency = 882;
constexpr uint16_t Click = 1754;  // 680 Hz

// The sample where each stretch of sound begins, over `count` samples.
std::vector<int> Starts(desktop::SpeakerSchedule& schedule, int count) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  schedule.Render(out.data(), count);
  std::vector<int> starts;
  for (int i = 0; i < count; ++i)
    if (out[i] != 0 && (i == 0 || out[i - 1] == 0) && (starts.empty() || i - starts.back() > 60))
      starts.push_back(i);
  return starts;
}

TEST(SpeakerSchedule, AStretchOfSoundBeginsALatencyAfterItsFirstChangeAndKeepsTheMachinesRhythm) {
  desktop::SpeakerSchedule schedule(Rate, Latency);
  // Machine time is far from the device's: only the spacing counts.
  for (double t : {5000.0, 5002.0, 5005.0}) {
    schedule.Set(t, Click);
    schedule.Set(t, 0);
  }
  EXPECT_EQ(Starts(schedule, 2000), (std::vector<int>{Latency, Latency + 88, Latency + 221}));
}

TEST(SpeakerSchedule, ARestOrLongSilenceStartsANewStretch) {
  desktop::SpeakerSchedule schedule(Rate, Latency);
  schedule.Set(0, Click);
  schedule.Set(0, 0);
  std::vector<int16_t> out(4410);
  EXPECT_GT(schedule.Render(out.data(), 4410), 0);  // the click, within the first 100 ms
  EXPECT_TRUE(schedule.Quiet());
  // 100 ms of machine time later, within the same stretch: on the old anchor.
  schedule.Set(100, Click);
  schedule.Set(100, 0);
  EXPECT_EQ(Starts(schedule, 4410), (std::vector<int>{Latency}));  // 4410 + 882 - 4410
  // The device rested: the next click is a latency after what is rendered, not
  // where the old anchor would put it (machine time 150 ms: sample 7497, already past).
  schedule.Rest();
  schedule.Set(150, Click);
  schedule.Set(150, 0);
  EXPECT_EQ(Starts(schedule, 4410), (std::vector<int>{Latency}));
  // Long silence of the machine: anew as well.
  schedule.Set(10'000, Click);
  EXPECT_EQ(Starts(schedule, 4410), (std::vector<int>{Latency}));
}

TEST(SpeakerSchedule, AChangeTooLateForItsPlaceStartsANewStretchAndTheRhythmGoesOn) {
  desktop::SpeakerSchedule schedule(Rate, Latency);
  schedule.Set(0, Click);
  schedule.Set(0, 0);
  // The device has rendered 100 ms while the machine got 10 ms on: the next
  // clicks' places (sample 441 + Latency on) are already rendered.
  EXPECT_EQ(Starts(schedule, 4410), (std::vector<int>{Latency}));
  for (double t : {10.0, 12.0, 15.0}) {
    schedule.Set(t, Click);
    schedule.Set(t, 0);
  }
  // Each click sounds, the first a latency after what is rendered, the rest
  // at the machine's spacing.
  EXPECT_EQ(Starts(schedule, 4410), (std::vector<int>{Latency, Latency + 88, Latency + 221}));
}

TEST(SpeakerSchedule, OffWhileSilentLeavesNothingToPlay) {
  desktop::SpeakerSchedule schedule(Rate, Latency);
  schedule.Set(0, 0);
  EXPECT_TRUE(schedule.Quiet());
  schedule.Set(1, Click);
  EXPECT_FALSE(schedule.Quiet());
  schedule.Set(1, 0);
  std::vector<int16_t> out(4410);
  EXPECT_EQ(schedule.Render(out.data(), 4410), Latency + 44);
  EXPECT_TRUE(schedule.Quiet());
}

TEST(SpeakerSchedule, RenderTellsWhereTheLastSoundOfABlockEnds) {
  desktop::SpeakerSchedule schedule(Rate, 10);
  std::vector<int16_t> out(441);
  EXPECT_EQ(schedule.Render(out.data(), 441), 0);
  schedule.Set(0, Click);
  schedule.Set(0, 0);  // a click: the 1 ms pulse
  EXPECT_EQ(schedule.Render(out.data(), 441), 10 + 44);
  EXPECT_TRUE(schedule.Quiet());
}

}  // namespace
