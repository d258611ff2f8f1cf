#include "platform/desktop/windowed_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <chrono>
#include <thread>

namespace {

// A window whose events are scripted, one batch per wait.
struct FakeWindow final : desktop::DesktopWindow {
  void Wake() override { ++wakes; }
  hosted::Result<void> Open(const VideoMode&, const std::vector<uint8_t>* frame) override {
    pixels = frame;
    open = true;
    return {};
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void Present(const std::vector<desktop::ScreenRect>& changed) override {
    ++presents;
    shown.insert(shown.end(), changed.begin(), changed.end());
  }
  void SetTitle(const std::string&) override {}
  std::vector<desktop::WindowEvent> Wait(int timeout_ms) override {
    waits.push_back(timeout_ms);
    if (batches.empty()) {
      // Nothing happens: a timed wait lasts its time, an endless one ends as a lost display would.
      if (timeout_ms < 0) return {{desktop::WindowEvent::Close, {}, 0, 0}};
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
      return {};
    }
    auto batch = batches.front();
    batches.pop_front();
    return batch;
  }
  bool open = false;
  int wakes = 0;
  int presents = 0;
  std::vector<desktop::ScreenRect> shown;  // every rectangle presented
  const std::vector<uint8_t>* pixels = nullptr;
  std::deque<std::vector<desktop::WindowEvent>> batches;
  std::vector<int> waits;
};

struct FakeSpeaker final : desktop::DesktopSpeaker {
  void Open(double) override {}
  void Set(double, uint16_t divisor) override { last_divisor = divisor; }
  void Close(int) override {}
  uint16_t last_divisor = 0xFFFF;
};

// The screen with the fakes it drives.
struct Desk {
  FakeWindow window;
  FakeSpeaker speaker;
  desktop::WindowedScreen screen{window, speaker};
};
using desktop::WindowEvent;

VideoMode Vga() { return {VideoLayout::Vga640x480, 640, 480, 15}; }

TEST(WindowedScreen, KeysAndClicksOnAButtonAreReadInOrder) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  screen.hotspots.Declare({103, 409, 123, 429, 'D'});
  desk.window.batches = {{{WindowEvent::Click, {}, 10, 10}},  // beside every button: nothing
                           {{WindowEvent::Click, {}, 110, 420}, {WindowEvent::Key, {'e', 0, false}, 0, 0}}};
  EXPECT_EQ(screen.WaitKey().character, 'D');
  EXPECT_EQ(screen.WaitKey().character, 'e');
  EXPECT_EQ(desk.window.waits, (std::vector<int>{-1, -1}));
}

TEST(WindowedScreen, AClosedWindowIsEscAndSilencesTheSpeaker) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  screen.SpeakerOn(1754);
  EXPECT_EQ(desk.speaker.last_divisor, 1754);
  desk.window.batches = {{{WindowEvent::Close, {}, 0, 0}}};
  EXPECT_EQ(screen.WaitKey().character, 27);
  EXPECT_FALSE(desk.window.IsOpen());
  EXPECT_EQ(desk.speaker.last_divisor, 0);
  screen.SpeakerOn(1754);  // a closed window sounds no more
  EXPECT_EQ(desk.speaker.last_divisor, 0);
  EXPECT_EQ(screen.WaitKey().character, 27);
  EXPECT_TRUE(screen.EndAsked());
}

TEST(WindowedScreen, AnInterruptFromAnotherThreadIsTheNextKeyReadsCtrlBreak) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  const int wakes = desk.window.wakes;
  screen.NoteInterrupt();
  EXPECT_EQ(desk.window.wakes, wakes + 1);
  desk.window.batches = {{{WindowEvent::Wake, {}, 0, 0}}};
  EXPECT_TRUE(screen.WaitKey().ctrl_break);
  screen.NoteInterrupt();
  EXPECT_TRUE(screen.BreakPending());
  EXPECT_FALSE(screen.BreakPending());
}

TEST(WindowedScreen, AnEndAskedFromOutsideIsAClose) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  screen.NoteEndRequest();
  desk.window.batches = {{{WindowEvent::Wake, {}, 0, 0}}};
  EXPECT_EQ(screen.WaitKey().character, 27);
  EXPECT_FALSE(desk.window.IsOpen());
}

TEST(WindowedScreen, DrawingAheadOfRealTimeWaitsInTheWindowAndShowsTheScreen) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  screen.Delay(40);  // the machine is 40 ms ahead: real time catches up in waits of at most 15 ms
  ASSERT_FALSE(desk.window.waits.empty());
  for (int wait : desk.window.waits) {
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 15);
  }
  EXPECT_LE(screen.clock.AheadMs(), 0);
  screen.WriteSpan(0, 0, 639, 15);
  screen.ShowNow();
  EXPECT_EQ((*desk.window.pixels)[639], 15);
  EXPECT_GE(desk.window.presents, 1);
}

TEST(WindowedScreen, APresentNamesWhatWasDrawnSinceTheLastOne) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  screen.WriteSpan(100, 10, 20, 4);
  screen.WriteSpan(101, 12, 30, 4);
  screen.ShowNow();
  EXPECT_EQ(desk.window.shown, (std::vector<desktop::ScreenRect>{{10, 100, 21, 2}}));
  screen.ShowNow();  // nothing new: nothing presented
  EXPECT_EQ(desk.window.presents, 1);
  screen.Pixels()[0] = 9;
  screen.Touched(0, 0, 3, 1);
  screen.ShowNow();
  EXPECT_EQ(desk.window.shown.back(), (desktop::ScreenRect{0, 0, 4, 2}));
}

TEST(WindowedScreen, DrawingPacedForSecondsPresentsAtMostOnceADisplayFrame) {
  Desk desk;
  auto& screen = desk.screen;
  ASSERT_TRUE(screen.EnterGraphics(Vga()));
  const auto start = std::chrono::steady_clock::now();
  // A fill: 100 bars of 1.45 ms each, a column each.
  for (int16_t x = 0; x < 100; ++x) {
    screen.NoteDrawCall({DrawKind::Bar});
    for (int16_t y = 300; y < 320; ++y) screen.WriteSpan(y, x, x, 4);
  }
  screen.ShowNow();
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Every frame's present but the last (ShowNow's) is a frame apart.
  EXPECT_LE(desk.window.presents, elapsed_ms / desktop::PresentSchedule::FrameMs + 2);
  EXPECT_GE(desk.window.presents, 3);  // the fill is seen while it runs
  // Each column presented, and again only where a present fell between its
  // rows (the clock may wait after any span when the host fell behind).
  std::vector<int> times(100, 0);
  for (const auto& r : desk.window.shown)
    for (int x = r.x; x < r.x + r.w && x < 100; ++x) ++times[static_cast<size_t>(x)];
  int covered = 0;
  for (int x = 0; x < 100; ++x) {
    EXPECT_GE(times[static_cast<size_t>(x)], 1) << "column " << x;
    covered += times[static_cast<size_t>(x)];
  }
  EXPECT_LE(covered, 100 + desk.window.presents - 1);
}

double fake_now_ms = 0;  // the machine clock's real time, as a test sets it
double FakeNowMs() { return fake_now_ms; }

// The clock runs from the start: a window late by more than the clock lets it
// fall behind later does not push the start's drawing back by its lateness.
TEST(MachineClock, TheStartsDrawingRunsFromTheProgramsStart) {
  fake_now_ms = 1000;
  desktop::MachineClock clock(FakeNowMs);
  fake_now_ms += desktop::MachineClock::MaxBehindMs + 10;
  clock.Charge(5);
  EXPECT_EQ(clock.NowMs(), 5);  // not brought up to real time
  EXPECT_LT(clock.AheadMs(), 0);
  EXPECT_EQ(clock.FellBehind(), 0);
  clock.Resync();  // after the first wait, a host far behind is brought up as before
  fake_now_ms += desktop::MachineClock::MaxBehindMs + 10;
  clock.Charge(5);
  EXPECT_GT(clock.AheadMs(), 0);
  EXPECT_EQ(clock.FellBehind(), 1);  // told, for the checks of a machine's sound
  fake_now_ms += desktop::MachineClock::MaxBehindMs;  // behind, but not that far
  clock.Charge(5);
  EXPECT_EQ(clock.FellBehind(), 1);
}

// The web page's start comes later than the clock's making: Start() counts from then,
// and the start's drawing runs from there as before.
TEST(MachineClock, StartCountsFromNowAsANewClock) {
  fake_now_ms = 0;
  desktop::MachineClock clock(FakeNowMs);
  clock.Charge(3);
  clock.Resync();
  fake_now_ms = 5000;
  clock.Start();
  EXPECT_EQ(clock.RealMs(), 0);
  EXPECT_EQ(clock.NowMs(), 0);
  fake_now_ms += desktop::MachineClock::MaxBehindMs + 10;
  clock.Charge(5);
  EXPECT_EQ(clock.NowMs(), 5);  // not yet brought up: as at a first start
}

// The web page's clock runs from when the page was asked for: the time its
// start took is behind the machine, drawn at once; a key's pass runs from the
// key's own time, and a key typed ahead leaves the machine's time as it is.
TEST(MachineClock, StartFromAndResyncFromCountFromTheMomentsGiven) {
  fake_now_ms = 40;
  desktop::MachineClock clock(FakeNowMs);
  clock.StartFrom(0);
  EXPECT_EQ(clock.RealMs(), 40);
  clock.Charge(30);
  EXPECT_EQ(clock.AheadMs(), -10);  // 30 ms of drawing, 10 of them still to wait for
  fake_now_ms = 100;
  clock.ResyncFrom(97);  // the key came 3 ms ago
  EXPECT_EQ(clock.NowMs(), 97);
  clock.ResyncFrom(50);  // typed ahead: older than the machine's time
  EXPECT_EQ(clock.NowMs(), 97);
}

// A process that began before its clock could look (loading it took 8 ms):
// the start's drawing counts from its beginning, so that drawing 8 ms worth
// right away is no later than the model, and the next 2 ms wait their turn.
TEST(MachineClock, StartFromCountsFromWhenTheProcessBegan) {
  fake_now_ms = 3000;
  desktop::MachineClock clock(FakeNowMs);
  clock.Charge(1);
  clock.StartFrom(fake_now_ms - 8);
  EXPECT_EQ(clock.RealMs(), 8);
  EXPECT_EQ(clock.NowMs(), 0);
  clock.Charge(8);
  EXPECT_EQ(clock.AheadMs(), 0);
  clock.Charge(2);
  EXPECT_EQ(clock.AheadMs(), 2);
}

}  // namespace
