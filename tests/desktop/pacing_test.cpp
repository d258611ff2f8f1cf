// The pacing model's figures, computed from the model (nothing here is timed):
// what a span and a call cost, how long the meter's fill lasts, and what the
// real program's start screen and a pass up to its figures cost. The program
// runs on a small machine of this file that only keeps the model's clock.
#include "platform/desktop/pacing.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/desktop/square_wave.h"
#include "platform/machine.h"

namespace {

constexpr VideoLayout AllLayouts[] = {
    VideoLayout::Cga640x200,     VideoLayout::Mcga640x480, VideoLayout::Ega640x200,
    VideoLayout::Ega640x350,     VideoLayout::EgaMono640x350, VideoLayout::Vga640x480,
    VideoLayout::Herc720x348,    VideoLayout::Att640x400,  VideoLayout::Pc3270_720x350,
};

TEST(Pacing, SpanCostsTheBytesItWritesAndMoreForBytesCoveredInPart) {
  const desktop::AdapterTiming t = desktop::TimingOf(VideoLayout::Vga640x480);
  const double whole = t.byte_write_ns / 1e6, merged = t.byte_merge_ns / 1e6;
  const struct {
    int x1, x2;
    int whole_bytes, merged_bytes;
  } cases[] = {
      {0, 7, 1, 0},        // one byte exactly
      {8, 15, 1, 0},
      {0, 639, 80, 0},     // a whole row
      {30, 30, 0, 1},      // one pixel: a vertical line's row
      {3, 5, 0, 1},        // inside one byte
      {6, 9, 0, 2},        // across a byte boundary
      {30, 608, 72, 2},    // the meter's fill at 100 per cent
      {0, 8, 1, 1},
      {7, 15, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(desktop::SpanCostMs(VideoLayout::Vga640x480, c.x1, c.x2),
                     c.whole_bytes * whole + c.merged_bytes * merged)
        << c.x1 << ".." << c.x2;
}

TEST(Pacing, EveryLayoutKeepsEightPixelsInAByte) {
  for (VideoLayout layout : AllLayouts) EXPECT_EQ(desktop::TimingOf(layout).pixels_per_byte, 8);
}

// The meter's steps as the program draws them: Bar(30, 22, x, 34) for
// x = 30, 32, ... up to `right_end`, each followed by a click.
std::vector<double> FillStepsMs(VideoLayout layout, int right_end) {
  std::vector<double> steps;
  for (int x = 30; x <= right_end; x += 2) {
    double ms = desktop::CallCostMs(layout, DrawKind::Bar);
    for (int y = 22; y <= 34; ++y) ms += desktop::SpanCostMs(layout, 30, x);
    steps.push_back(ms);
  }
  return steps;
}

TEST(Pacing, AFullFillLastsUnderASecondWithEveryClickASeparatePulse) {
  // 640 wide: 290 steps to 608; 720 wide: 330 steps to 688.
  for (VideoLayout layout : AllLayouts) {
    const bool wide = layout == VideoLayout::Herc720x348 || layout == VideoLayout::Pc3270_720x350;
    const std::vector<double> steps = FillStepsMs(layout, wide ? 688 : 608);
    ASSERT_EQ(steps.size(), wide ? 330u : 290u);
    // From the first click to the last: every step's drawing but the first.
    double first_to_last_ms = 0;
    for (size_t i = 1; i < steps.size(); ++i) first_to_last_ms += steps[i];
    EXPECT_GE(first_to_last_ms, 400) << static_cast<int>(layout);
    EXPECT_LE(first_to_last_ms, 1000) << static_cast<int>(layout);
    // A click sounds for MinPulseMs; the next must begin after a gap a listener
    // (and the end-to-end analysis, 10 samples) hears.
    const double gap_ms = desktop::SquareWave::MinPulseMs + 0.25;
    for (size_t i = 1; i < steps.size(); ++i) ASSERT_GT(steps[i], gap_ms) << i;
    // The fill slows as it grows: each step draws the whole bar again.
    EXPECT_GT(steps.back(), steps.front());
  }
}

TEST(Pacing, TheVgaFillTakesAboutFourTenthsOfASecond) {
  const std::vector<double> steps = FillStepsMs(VideoLayout::Vga640x480, 608);
  double total_ms = 0;
  for (size_t i = 1; i < steps.size(); ++i) total_ms += steps[i];
  EXPECT_NEAR(total_ms, 429, 3);
}

// ---- the program on a machine that only keeps the model's clock ------------

struct ProgramExit {
  uint8_t code;
};

struct ModelMachine {
  VideoLayout layout = VideoLayout::Vga640x480;
  std::map<char, std::pair<int64_t, int64_t>> drives;  // letter: size, free
  std::vector<KeyPress> keys;
  size_t next_key = 0;
  char current = 'C';
  double now_ms = 0;
  std::vector<double> key_reads_ms, passes_shown_ms, clicks_ms;
};
ModelMachine* model = nullptr;

ModelMachine RunProgram(VideoLayout layout, std::map<char, std::pair<int64_t, int64_t>> drives,
                        const std::string& keys) {
  ModelMachine machine;
  machine.layout = layout;
  machine.drives = std::move(drives);
  for (char k : keys) machine.keys.push_back({static_cast<uint8_t>(k), 0, false});
  machine.keys.push_back({27, 1, false});
  model = &machine;
  try {
    VolGaugeMain();
  } catch (const ProgramExit&) {
  }
  model = nullptr;
  return machine;
}

const auto EmptyC = std::map<char, std::pair<int64_t, int64_t>>{{'C', {4194304, 4194304}}};

TEST(Pacing, TheStartScreenOfAnEmptyDriveCostsAFewTensOfMilliseconds) {
  const ModelMachine run = RunProgram(VideoLayout::Vga640x480, EmptyC, "");
  ASSERT_EQ(run.key_reads_ms.size(), 1u);
  EXPECT_TRUE(run.clicks_ms.empty());  // 0 per cent: no fill
  // Drawn within 40 ms, so the whole start stays within twice a bare
  // window's first frame (about 45 ms of its own).
  RecordProperty("start_screen_ms", std::to_string(run.key_reads_ms[0]));
  EXPECT_LT(run.key_reads_ms[0], 40);
  EXPECT_GT(run.key_reads_ms[0], 10);  // still drawn, not flashed
}

TEST(Pacing, AKeyShowsItsFiguresWithinTwentyMilliseconds) {
  const ModelMachine run = RunProgram(
      VideoLayout::Vga640x480, {{'C', {4194304, 4194304}}, {'D', {8388608, 4194304}}}, "d");
  ASSERT_EQ(run.key_reads_ms.size(), 2u);
  ASSERT_EQ(run.passes_shown_ms.size(), 2u);
  // The key is read at the first key read; its pass shows the figures next.
  RecordProperty("key_to_figures_ms", std::to_string(run.passes_shown_ms[1] - run.key_reads_ms[0]));
  EXPECT_LT(run.passes_shown_ms[1] - run.key_reads_ms[0], 20);
}

TEST(Pacing, TheProgramsFullFillMatchesTheModelsSteps) {
  const ModelMachine run =
      RunProgram(VideoLayout::Vga640x480, {{'C', {4194304, 0}}}, "");
  ASSERT_EQ(run.clicks_ms.size(), 290u);
  const double first_to_last_ms = run.clicks_ms.back() - run.clicks_ms.front();
  RecordProperty("fill_ms", std::to_string(first_to_last_ms));
  EXPECT_GE(first_to_last_ms, 400);
  EXPECT_LE(first_to_last_ms, 1000);
  for (size_t i = 1; i < run.clicks_ms.size(); ++i)
    ASSERT_GT(run.clicks_ms[i] - run.clicks_ms[i - 1], desktop::SquareWave::MinPulseMs + 0.25);
}

}  // namespace

// ---- machine.h for the model machine ------------------------------------------

DisplayHardware MachineDisplayHardware() {
  DisplayHardware hardware;
  hardware.kind = DisplayKind::Vga;
  return hardware;
}
bool MachineEnterGraphics(const VideoMode& mode) {
  model->layout = mode.layout;
  return true;
}
void MachineWriteSpan(int16_t, int16_t x1, int16_t x2, uint8_t) {
  model->now_ms += desktop::SpanCostMs(model->layout, x1, x2);
}
bool MachineTakesRowBits() { return false; }
void MachineWriteRowBits(int16_t, int16_t, const uint8_t*, uint16_t, uint8_t) {}
void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  WriteRowsBySpans(top, bottom, x1, x2, colour);
}
void MachineLeaveGraphics() {}
void MachineNoteDrawCall(const DrawCall& call) {
  model->now_ms += desktop::CallCostMs(model->layout, call.kind);
}
int64_t MachineDiskSize(uint8_t drive) {
  const char letter = drive == 0 ? model->current : static_cast<char>('A' + drive - 1);
  auto found = model->drives.find(letter);
  return found == model->drives.end() ? -1 : found->second.first;
}
int64_t MachineDiskFree(uint8_t drive) {
  const char letter = drive == 0 ? model->current : static_cast<char>('A' + drive - 1);
  auto found = model->drives.find(letter);
  return found == model->drives.end() ? -1 : found->second.second;
}
void MachineSelectDrive(uint8_t drive0) {
  const char letter = static_cast<char>('A' + drive0);
  if (drive0 < 26 && model->drives.count(letter)) model->current = letter;
}
uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(model->current - 'A'); }
ShortString MachineCurrentDirectory(uint8_t) { return ShortString{}; }
int16_t MachineChangeDirectory(const ShortString&) { return 0; }
int16_t MachineFileAttributes(const ShortString&, uint16_t& attributes) {
  attributes = 0;  // every file exists: VOLGAUGE.DOC is found
  return 0;
}
void MachineNoteDosCall(const DosCall&) {}
ShortString MachineCommandTail() { return ShortString{}; }
bool MachineEnvironmentEntry(uint16_t, ShortString&) { return false; }
void MachineNoteKeyRead() { model->key_reads_ms.push_back(model->now_ms); }
KeyPress MachineWaitKey() {
  if (model->next_key >= model->keys.size()) throw ProgramExit{3};
  return model->keys[model->next_key++];
}
bool MachineBreakPending() { return false; }
void MachineSpeakerOn(uint16_t frequency_hz, uint16_t) {
  if (frequency_hz == 680) model->clicks_ms.push_back(model->now_ms);
}
void MachineSpeakerOff() {}
void MachineDelay(uint16_t ms) { model->now_ms += ms; }
void MachineBeginPass() {}
void MachineForgetHotspots() {}
void MachineNoteHotspot(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void MachineNotePassShown(const PassShown&) { model->passes_shown_ms.push_back(model->now_ms); }
void MachineStart() {}
void MachineConsoleWrite(const ShortString&) {}
uint16_t MachineEquipmentWord() { return 0; }
void MachineExit(uint8_t exit_code) { throw ProgramExit{exit_code}; }
