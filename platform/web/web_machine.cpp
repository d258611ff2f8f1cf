// The web page's machine behind machine.h. The program runs inside the page's
// one thread; whenever it waits (a key, the pacing of drawing and sound, the
// browser's storage figures) the page's script unwinds it and resumes it later,
// so the page never blocks. Drawing is paced by the desktops' cost model, with
// real time catching up with the machine's clock as on the desktops.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/disk_statistics.h"
#include "app/format_amount.h"
#include "app/program_entry.h"
#include "platform/desktop/hotspots.h"
#include "platform/desktop/key_codes.h"
#include "platform/desktop/key_queue.h"
#include "platform/desktop/machine_clock.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/present_schedule.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/graphics/palette.h"
#include "platform/machine.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_drives.h"
#include "platform/web/web_keys.h"

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr int MaxWidth = 720, MaxHeight = 480;

struct RunningMachine {
  web::Drives drives;
  DisplayHardware display;
  uint16_t equipment = 0;
  desktop::MachineClock clock{PageNowMs};  // started anew when the program starts
  double asked_ms = 0;  // when the person asked for this run, on the page's clock
  // The pacing model's time for everything drawn and waited so far, whatever
  // real time did: what the emulated PC would have taken.
  double model_ms = 0;
  // Real time only moves on, so the machine is at most this far ahead of it:
  // what it was at the last look plus what was charged since. A look at the
  // page's clock is a call out of the module, and spans come by the thousand.
  double ahead_most_ms = 0;
  double input_at_ms = 0;  // the last key or click handed in, on the page's clock
  desktop::KeyQueue keys;  // the desktops' type-ahead of 15 keys
  desktop::Hotspots hotspots;  // the drive buttons on screen
  desktop::PresentSchedule presents;
  VideoMode mode;
  bool graphics = false;
  // The picture as the canvas takes it, RGBA bytes, a word a pixel (the
  // module's memory is little-endian), so that a span is filled a word or a
  // copy at a time: a screen is hundreds of thousands of pixels, and byte by
  // byte they cost the start milliseconds.
  uint32_t rgba[MaxWidth * MaxHeight];
  uint32_t palette[16];
  bool dirty = false;
  uint32_t key_reads = 0;
  char transfer[4096];  // texts from the page
  int64_t storage_figures[2] = {};
  bool storage_too_slow = false;  // this pass: the browser did not answer in time
  // The last answers to the size and free queries: what the pass shows.
  int64_t last_size = -1, last_free = -1;
  char pressed = 0;  // the drive button the last pass drew pressed in
  char panel[3 * 256];
};

RunningMachine machine;

// `count` pixels of `word` from `at`: a long run by doubling copies (memory.copy,
// the engine's own), a short one word by word.
void FillWords(uint32_t* at, size_t count, uint32_t word) {
  if (count < 16) {
    while (count-- > 0) *at++ = word;
    return;
  }
  at[0] = word;
  for (size_t done = 1; done < count;) {
    const size_t more = done < count - done ? done : count - done;
    __builtin_memcpy(at + done, at, more * sizeof *at);
    done += more;
  }
}

void Present() {
  PagePresent(reinterpret_cast<const uint8_t*>(machine.rgba), machine.mode.width, machine.mode.height);
  machine.dirty = false;
  machine.presents.Shown(machine.clock.RealMs());
}

void PresentIfDue(bool now) {
  if (!machine.graphics || !machine.dirty) return;
  if (!now && !machine.presents.Due(machine.clock.RealMs())) return;
  Present();
}

// Real time catches up with the machine, the page showing the drawing meanwhile,
// awake again when the next frame is due.
void CatchUp() {
  for (double ahead = machine.clock.AheadMs(); ahead > 0; ahead = machine.clock.AheadMs()) {
    PresentIfDue(false);
    const double wait = machine.presents.WaitMs(ahead, machine.graphics && machine.dirty, machine.clock.RealMs());
    PageSleepMs(desktop::PresentSchedule::WholeMs(wait));
  }
}

// The machine's clock was set anew: the next charge looks at real time.
void ClockMoved() { machine.ahead_most_ms = 1e9; }

// Waiting for every few microseconds would only cost; a couple of ms is not seen.
void ChargeDrawing(double ms) {
  machine.model_ms += ms;
  machine.clock.Charge(ms);  // a host far behind is brought up: never more than MaxBehindMs
  const double most = machine.ahead_most_ms < -desktop::MachineClock::MaxBehindMs
                          ? -desktop::MachineClock::MaxBehindMs : machine.ahead_most_ms;
  machine.ahead_most_ms = most + ms;
  if (machine.ahead_most_ms <= 2) return;
  if (machine.clock.AheadMs() > 2) CatchUp();
  machine.ahead_most_ms = machine.clock.AheadMs();
}

// The page's storage as a drive: free bytes within 0 and the size, as the
// Linux drives are. A browser that did not answer within its time once in a
// pass is not asked again in that pass, so the pass ends and Esc is read.
int64_t StorageFigure(bool size) {
  if (machine.storage_too_slow) return -1;
  machine.storage_figures[0] = machine.storage_figures[1] = -1;
  const int32_t answer = PageStorage(machine.storage_figures);
  if (answer == StorageTooSlow) machine.storage_too_slow = true;
  const int64_t size_bytes = machine.storage_figures[0], free_bytes = machine.storage_figures[1];
  if (answer != StorageFigures || size_bytes < 0) return -1;
  if (size) return size_bytes;
  return free_bytes < 0 ? 0 : free_bytes > size_bytes ? size_bytes : free_bytes;
}

int64_t DiskFigure(uint8_t drive, bool size) {
  const char letter = machine.drives.LetterOf(drive);
  switch (machine.drives.SourceOf(letter)) {
    case web::DriveSource::Storage:
      return StorageFigure(size);
    case web::DriveSource::Sample:
      return machine.drives.SampleAnswer(letter, size);
    case web::DriveSource::None:
      break;
  }
  return -1;
}

}  // namespace

// ---- What the page calls ------------------------------------------------------

// Where the page keeps the program's stack while it waits (see page/volgauge.js).
alignas(16) static char save_area[65536];
PAGE_EXPORT(save_area) char* SaveArea() { return save_area; }

PAGE_EXPORT(transfer_buffer) char* TransferBuffer() { return machine.transfer; }
PAGE_EXPORT(transfer_size) int32_t TransferSize() { return sizeof machine.transfer; }

PAGE_EXPORT(set_display)
void SetDisplay(int32_t kind, int32_t ega_memory_kb, int32_t ega_switches, int32_t ega_mono) {
  machine.display.kind = static_cast<DisplayKind>(kind);
  machine.display.ega_memory_kb = static_cast<uint16_t>(ega_memory_kb);
  machine.display.ega_switches = static_cast<uint8_t>(ega_switches);
  machine.display.ega_mono = ega_mono != 0;
}

PAGE_EXPORT(set_equipment) void SetEquipment(int32_t word) { machine.equipment = static_cast<uint16_t>(word); }

PAGE_EXPORT(add_sample_drive)
int32_t AddSampleDrive(int32_t letter, int32_t ready, uint32_t gone_at_read) {
  return machine.drives.AddSample(static_cast<char>(letter), ready != 0, gone_at_read);
}

PAGE_EXPORT(add_answer) int32_t AddAnswer(int32_t letter, int64_t size, int64_t free) {
  return machine.drives.AddAnswer(static_cast<char>(letter), size, free);
}

PAGE_EXPORT(add_storage_drive) void AddStorageDrive(int32_t letter) {
  machine.drives.AddStorage(static_cast<char>(letter));
}

// A text of `length` bytes in the transfer buffer.
PAGE_EXPORT(add_text) int32_t AddText(int32_t kind, int32_t length) {
  if (length < 0 || static_cast<size_t>(length) > sizeof machine.transfer) return 0;
  return machine.drives.AddText(static_cast<web::TextKind>(kind), machine.transfer,
                           static_cast<size_t>(length));
}

// After everything is handed in: 0 when the sample PC's directories and files
// with their parents do not fit the tables the page keeps.
PAGE_EXPORT(set_up) int32_t SetUp() {
  static bool set_up = false;
  if (!set_up) {
    set_up = true;
    machine.drives.SetUp();
  }
  return machine.drives.Fits() ? 1 : 0;
}

// The moment the person asked for this run, on the page's clock (performance.now():
// 0 is the navigation's start): the machine's clock runs from there.
PAGE_EXPORT(set_asked_at) void SetAskedAt(double asked_ms) { machine.asked_ms = asked_ms; }

PAGE_EXPORT(model_ms) double ModelMs() { return machine.model_ms; }
PAGE_EXPORT(fell_behind) int32_t FellBehind() { return machine.clock.FellBehind(); }

// When the key or click handed in next came (its event's time): the pass it
// starts runs from then.
PAGE_EXPORT(note_input_at) void NoteInputAt(double at_ms) { machine.input_at_ms = at_ms; }

PAGE_EXPORT(run) void Run() {
  // Called again on every resume: only the first call sets up.
  SetUp();
  VolGaugeMain();
}

// A key as KeyboardEvent gives it: its code (in the transfer buffer), the
// character it types (0: none), the modifiers and whether it is the
// auto-repeat of a key held down. 1 when it means something.
PAGE_EXPORT(key) int32_t Key(int32_t code_length, int32_t character, int32_t layout_letter,
                             int32_t modifiers, int32_t repeat) {
  if (code_length < 0 || static_cast<size_t>(code_length) > sizeof machine.transfer) return 0;
  const web::KeyEvent event{machine.transfer, static_cast<size_t>(code_length), character,
                            layout_letter, modifiers};
  if (web::IsCtrlBreak(event)) {
    machine.keys.Break();
    return 1;
  }
  KeyPress press;
  if (!web::KeyOf(event, press)) return 0;
  machine.keys.Key(press, repeat != 0);
  return 1;
}

// One of the page's own buttons for the drive row: a drive letter the row shows
// (as a click on its button), or 27 for the one that ends (Esc). 1 when it means something.
PAGE_EXPORT(press) int32_t Press(int32_t character) {
  if (character == EscCharacter) {
    machine.keys.Key(KeyPress{EscCharacter, 1, false});
    return 1;
  }
  if (character < 0 || character > 255 || !machine.hotspots.Has(static_cast<uint8_t>(character))) return 0;
  machine.keys.Key(KeyPress{static_cast<uint8_t>(character), 0, false});
  return 1;
}

// A click or tap on screen pixel (x, y) of the emulated mode: the key of the
// drive button under it. 1 when it hit one.
PAGE_EXPORT(click) int32_t Click(int32_t sx, int32_t sy) {
  if (!machine.graphics || sx < 0 || sy < 0 || sx >= machine.mode.width || sy >= machine.mode.height) return 0;
  const std::optional<uint8_t> key = machine.hotspots.KeyAt(sx, sy);
  if (!key) return 0;
  machine.keys.Key(KeyPress{*key, 0, false});
  return 1;
}

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() { return machine.display; }

bool MachineEnterGraphics(const VideoMode& mode) {
  if (mode.width > MaxWidth || mode.height > MaxHeight) return false;
  machine.mode = mode;
  machine.graphics = true;
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = PaletteColour(mode.layout, static_cast<uint8_t>(c));
    machine.palette[c] = uint32_t{rgb.r} | uint32_t{rgb.g} << 8 | uint32_t{rgb.b} << 16 | 0xFFu << 24;
  }
  const size_t pixels = static_cast<size_t>(mode.width) * mode.height;
  FillWords(machine.rgba, pixels, machine.palette[0]);
  machine.hotspots.Forget();
  // A canvas given its size is black, colour 0 in every mode: it shows the
  // cleared screen already, as a desktop's new window does.
  PageEnterGraphics(mode.width, mode.height);
  machine.dirty = false;
  machine.presents.Shown(machine.clock.RealMs());
  return true;
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  const uint32_t word = machine.palette[colour & 15];
  FillWords(machine.rgba + static_cast<size_t>(y) * machine.mode.width + x1, static_cast<size_t>(x2 - x1 + 1), word);
  machine.dirty = true;
  ChargeDrawing(desktop::SpanCostMs(machine.mode.layout, x1, x2));
}

bool MachineTakesRowBits() { return false; }
void MachineWriteRowBits(int16_t, int16_t, const uint8_t*, uint16_t, uint8_t) {}
void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  WriteRowsBySpans(top, bottom, x1, x2, colour);
}

void MachineLeaveGraphics() {
  CatchUp();
  PresentIfDue(true);
  machine.graphics = false;
  PageLeaveGraphics();
}

void MachineNoteDrawCall(const DrawCall& call) {
  if (machine.graphics) ChargeDrawing(desktop::CallCostMs(machine.mode.layout, call.kind));
}

void MachineNoteDosCall(const DosCall&) {}

int64_t MachineDiskSize(uint8_t drive) { return machine.last_size = DiskFigure(drive, true); }
int64_t MachineDiskFree(uint8_t drive) { return machine.last_free = DiskFigure(drive, false); }

void MachineSelectDrive(uint8_t drive0) {
  if (drive0 < 26) machine.drives.Select(static_cast<char>('A' + drive0));
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(machine.drives.Current() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  const char letter = machine.drives.LetterOf(drive);
  return letter == 0 ? ShortString{} : machine.drives.Directory(letter);
}

int16_t MachineChangeDirectory(const ShortString& path) { return machine.drives.ChangeDirectory(path); }

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return machine.drives.FileAttributes(path, attributes);
}

ShortString MachineCommandTail() { return machine.drives.CommandTail(); }

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  return machine.drives.EnvironmentEntry(index, entry);
}

// The drive row's buttons as drawn, for the page's own buttons.
static void ReportDriveRow() {
  char letters[26];
  int32_t count = 0;
  for (const desktop::Hotspot& spot : machine.hotspots) letters[count++] = static_cast<char>(spot.key);
  PageDriveRow(letters, count, machine.pressed);
}

void MachineNoteKeyRead() {
  machine.drives.NoteKeyRead(++machine.key_reads);
  ReportDriveRow();
  CatchUp();
  PresentIfDue(true);
}

KeyPress MachineWaitKey() {
  std::optional<KeyPress> key;
  machine.keys.Reading(true);
  while (!(key = machine.keys.Next())) PageWaitInput(machine.key_reads);
  machine.keys.Reading(false);
  machine.clock.ResyncFrom(machine.input_at_ms);
  ClockMoved();
  return *key;
}

bool MachineBreakPending() { return machine.keys.TakeBreak(); }

void MachineSpeakerOn(uint16_t /*frequency_hz*/, uint16_t divisor) {
  if (machine.clock.AheadMs() < -desktop::MachineClock::MaxBehindMs) {
    machine.clock.Resync();
    ClockMoved();
  }
  PageSpeaker(machine.clock.NowMs(), divisor);
}

void MachineSpeakerOff() { PageSpeaker(machine.clock.NowMs(), 0); }

void MachineDelay(uint16_t ms) {
  machine.model_ms += ms;
  machine.clock.Charge(ms);
  CatchUp();
  ClockMoved();
}

// The page's drives are what the page was given, or the storage the browser
// reports afresh on every query: nothing to look at again.
void MachineBeginPass() { machine.storage_too_slow = false; }

void MachineForgetHotspots() { machine.hotspots.Forget(); }

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  machine.hotspots.Declare({left, top, right, bottom, key});
}

// The centre panel's words as the pass drew them, the blanks in front of a
// figure left out: "1,000 Disk Size. 750 bytes used. 250 bytes free.".
static size_t PanelWords(bool readable) {
  size_t length = 0;
  auto add = [&length](const ShortString& text) {
    size_t from = 0;
    while (from < text.length && text.chars[from] == ' ') ++from;
    if (length > 0) machine.panel[length++] = ' ';
    for (size_t i = from; i < text.length; ++i) machine.panel[length++] = text.chars[i];
  };
  if (!readable) {
    add(MissingDiskMessage());
    return length;
  }
  // As the screen works it out: a wrapping subtraction.
  const auto used = static_cast<int64_t>(static_cast<uint64_t>(machine.last_size) - static_cast<uint64_t>(machine.last_free));
  add(FormatAmount(machine.last_size, Str(" Disk Size.")));
  add(FormatAmount(used, Str(" bytes used.")));
  add(FormatAmount(machine.last_free, Str(" bytes free.")));
  return length;
}

void MachineNotePassShown(const PassShown& pass) {
  const char letter = pass.drive == 0 ? machine.drives.Current()
                                      : static_cast<char>('A' + pass.drive - 1);
  const int32_t source = machine.drives.SourceOf(letter) == web::DriveSource::Storage ? 0 : 1;
  machine.pressed = letter >= 'A' && letter <= 'Z' ? letter : 0;
  const size_t panel_length = PanelWords(pass.readable);
  PagePassShown(letter, pass.readable, pass.used_percent, pass.free_percent, source, machine.panel,
                static_cast<int32_t>(panel_length));
  // The figures are what a person waits for: on screen now.
  CatchUp();
  PresentIfDue(true);
}

void MachineStart() {
  machine.clock.StartFrom(machine.asked_ms);
  ClockMoved();
}

void MachineConsoleWrite(const ShortString& text) { PageConsoleWrite(text.chars, text.length); }

uint16_t MachineEquipmentWord() { return machine.equipment; }

void MachineExit(uint8_t exit_code) {
  CatchUp();
  PageExit(exit_code);
}
