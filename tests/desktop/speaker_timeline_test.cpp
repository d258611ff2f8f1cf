#include "platform/desktop/speaker_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Rate = 1000;  // one sample a millisecond keeps the arithmetic plain

int FirstSound(desktop::SpeakerTimeline& timeline, int samples) {
  std::vector<int16_t> out(static_cast<size_t>(samples));
  timeline.Render(out.data(), samples);
  for (int i = 0; i < samples; ++i)
    if (out[i] != 0) return i;
  return -1;
}

TEST(SpeakerTimeline, ChangesKeepTheirSpacingOnTheMachinesClockTheLatencyLater) {
  desktop::SpeakerTimeline timeline(Rate, 20);
  timeline.Start(100);
  timeline.Set(130, 1193);  // about 1 kHz
  timeline.Set(160, 0);     // 30 ms later
  std::vector<int16_t> out(200);
  timeline.Render(out.data(), 200);
  int first = -1, last = -1;
  for (int i = 0; i < 200; ++i)
    if (out[i] != 0) {
      if (first < 0) first = i;
      last = i;
    }
  EXPECT_EQ(first, 20);  // the first change after silence: the latency after now
  EXPECT_EQ(last, 49);   // the second: 30 ms after the first
}

TEST(SpeakerTimeline, AfterSilenceTheMachineClockIsLaidOnTheDeviceAnew) {
  desktop::SpeakerTimeline timeline(Rate, 20);
  timeline.Start(0);
  std::vector<int16_t> out(100);
  timeline.Render(out.data(), 100);  // the device has played 100 ms while nothing was set
  // Machine time ran ahead of the device by 900 ms: the tone still comes the
  // latency after now, not 900 ms late.
  timeline.Set(1000, 1193);
  EXPECT_EQ(FirstSound(timeline, 100), 20);
  timeline.Set(1001, 0);
  EXPECT_FALSE(timeline.Idle());
  std::vector<int16_t> rest(100);
  timeline.Render(rest.data(), 100);
  EXPECT_TRUE(timeline.Idle());
}

}  // namespace
