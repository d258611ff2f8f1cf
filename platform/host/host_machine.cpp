// The desktop machine behind machine.h. The program runs on the main thread;
// every blocking primitive pumps the window's events while it waits, so the
// window repaints, keys queue up and the picture is seen while it is drawn.
#include "platform/host/host_machine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/host/console.h"
#include "platform/host/disk_query.h"
#include "platform/host/dos_view.h"
#include "platform/host/drive_map.h"
#include "platform/host/file_helper.h"
#include "platform/desktop/hotspots.h"
#include "platform/desktop/machine_clock.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/title.h"
#include "platform/host/sdl_speaker.h"
#include "platform/host/sdl_window.h"

extern char** environ;

namespace host {
namespace {

std::string ToStd(const ShortString& text) { return std::string(text.chars, text.length); }

ShortString ToShort(const std::string& text) {
  ShortString result;
  for (char c : text) Append(result, c);
  return result;
}

struct Host {
  HostSetup setup;
  std::optional<DriveMap> drives;
  std::optional<DosView> dos;
  std::optional<DiskQueries> disks;
  bool pass_presented = false;  // the screen was shown before the pass's first disk query
  bool asking_figures = false;  // a disk query waits for its answer
  desktop::MachineClock clock;
  Window window;
  Speaker speaker;
  bool video_started = false;
  std::vector<uint8_t> screen;  // colour numbers of the current mode
  VideoMode mode;
  bool dirty = false;
  double last_present_ms = -1e9;
  std::deque<KeyPress> keys;
  bool break_pending = false;
  bool closed = false;  // the window was closed: every key read is Esc from now on
  std::optional<std::vector<std::string>> environment;  // made at the first look
  std::vector<std::string> given_environment;  // the host's, as the program was started with it
  desktop::Hotspots hotspots;  // the drive buttons on screen
};

Host* host_machine = nullptr;
std::atomic<bool> interrupted{false};
std::atomic<bool> end_requested{false};
std::atomic<int> ending_code{0};  // what the process ends with if the display goes now

// The one way out of the process, from any thread: no static destructor runs
// (they would talk to a display that may be gone), and the helpers die with it.
[[noreturn]] void EndProcess() { std::_Exit(ending_code); }

Host& The() { return *host_machine; }

void Handle(const std::vector<WindowEvent>& events) {
  Host& h = The();
  for (const auto& event : events) {
    switch (event.kind) {
      case WindowEvent::Key:
        h.keys.push_back(event.key);
        break;
      case WindowEvent::Break:
        h.break_pending = true;
        break;
      case WindowEvent::Close:
        end_requested = true;
        break;
      case WindowEvent::Click:
        if (auto key = h.hotspots.KeyAt(event.x, event.y)) h.keys.push_back({*key, 0, false});
        break;
      case WindowEvent::Wake:
        break;
    }
  }
  if (interrupted.exchange(false)) h.break_pending = true;
  if (end_requested.exchange(false) && !h.closed) {
    h.closed = true;
    h.window.Close();
    h.speaker.Set(h.clock.NowMs(), 0);
  }
}

void PresentIfDue(bool now) {
  Host& h = The();
  if (!h.window.IsOpen() || !h.dirty) return;
  const double real = h.clock.RealMs();
  if (!now && real - h.last_present_ms < 15) return;
  h.window.Present();
  h.dirty = false;
  h.last_present_ms = real;
}

// Real time catches up with the machine, the window showing the drawing meanwhile.
void CatchUp() {
  Host& h = The();
  if (h.closed) return;
  for (double ahead = h.clock.AheadMs(); ahead > 0; ahead = h.clock.AheadMs()) {
    PresentIfDue(false);
    const int wait_ms = static_cast<int>(std::ceil(std::min(ahead, 15.0)));
    if (h.window.IsOpen()) {
      Handle(h.window.Wait(wait_ms));
    } else {
      usleep(static_cast<useconds_t>(wait_ms * 1000));
    }
  }
}

// Drawing takes the emulated adapter's time; waiting for every few
// microseconds would only cost, and a couple of ms is not seen.
void ChargeDrawing(double ms) {
  Host& h = The();
  if (h.closed) return;
  h.clock.Charge(ms);
  if (h.clock.AheadMs() > 2) CatchUp();
}

std::vector<std::string> DosEnvironment(DosView& dos, const std::vector<std::string>& given) {
  std::vector<std::string> entries;
  for (std::string text : given) {
    if (text.rfind("PATH=", 0) == 0) text = "PATH=" + dos.DosSearchList(text.substr(5));
    entries.push_back(text);
  }
  return entries;
}

}  // namespace

void StartFileHelper() { ProgramFileCalls(); }

void SetUpMachine(const HostSetup& setup) {
  static Host machine;
  host_machine = &machine;
  machine.setup = setup;
  // What main() sets afterwards for the libraries' sake is not the program's.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    machine.given_environment.emplace_back(*entry);
  FileCalls& calls = ProgramFileCalls();
  machine.drives.emplace(setup.drive_setting, calls);
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  machine.dos.emplace(machine.drives->Directories(), error ? std::string("/") : cwd, calls);
  machine.disks.emplace(calls);
  // The window lives on while a drive is slow to answer; Esc, a close or a
  // Ctrl-Break stops the wait for disk figures, so that a stuck drive never
  // holds the end up (the end's own calls still get their time).
  ProgramFileCalls().WhileWaiting([] {
    Host& h = The();
    Handle(h.window.IsOpen() ? h.window.Wait(0) : std::vector<WindowEvent>{});
    PresentIfDue(false);
    return h.asking_figures &&
           (h.closed || h.break_pending ||
            std::any_of(h.keys.begin(), h.keys.end(),
                        [](const KeyPress& key) { return key.character == 27; }));
  });
  // The process's own directory would pin the start drive's filesystem: the
  // DOS view keeps the current directories, and the end goes back to it.
  [[maybe_unused]] const int ignored = chdir("/");
}

void NoteInterrupt() {
  interrupted = true;
  Window::Wake();
}

void NoteEndRequest() {
  end_requested = true;
  Window::Wake();
}

void EndAtOnce() { EndProcess(); }

}  // namespace host

using namespace host;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() {
  Host& h = The();
  if (h.setup.display.kind == DisplayKind::None) return {};
  // Without a display the program can only end; it does so as a close would.
  if (!h.video_started) h.video_started = Window::StartVideo(EndProcess);
  return h.video_started ? h.setup.display : DisplayHardware{};
}

bool MachineEnterGraphics(const VideoMode& mode) {
  Host& h = The();
  h.mode = mode;
  h.screen.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  h.hotspots.Forget();
  h.last_present_ms = h.clock.RealMs();
  return h.window.Open(mode, &h.screen);
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  Host& h = The();
  std::fill_n(h.screen.begin() + static_cast<ptrdiff_t>(y) * h.mode.width + x1, x2 - x1 + 1,
              colour);
  h.dirty = true;
  ChargeDrawing(desktop::SpanCostMs(h.mode.layout, x1, x2));
}

void MachineLeaveGraphics() {
  Host& h = The();
  CatchUp();
  h.window.Close();
}

void MachineNoteDrawCall(const DrawCall& call) {
  ChargeDrawing(desktop::CallCostMs(The().mode.layout, call.kind));
}
void MachineNoteDosCall(const DosCall&) {}

namespace {
// Nothing of the program draws where a drive's button was once the drive is
// gone (a DOS drive never goes): the machine gives the square back to the
// face around it.
void WipeButton(const desktop::Hotspot& square) {
  Host& h = The();
  if (square.top < 1 || square.left < 0 || square.right >= h.mode.width ||
      square.bottom >= h.mode.height)
    return;
  const uint8_t face = h.screen[static_cast<size_t>(square.top - 1) * h.mode.width + square.left];
  for (int y = square.top; y <= square.bottom; ++y)
    std::fill_n(h.screen.begin() + static_cast<ptrdiff_t>(y) * h.mode.width + square.left,
                square.right - square.left + 1, face);
  h.dirty = true;
}

// A pass begins: the drives as they are now, and fresh disk figures.
void BeginDrivePass() {
  Host& h = The();
  if (h.drives->Refresh()) {
    h.dos->SetDrives(h.drives->Directories());
    for (const auto& square : h.hotspots.All())
      if (!h.dos->HasDrive(static_cast<char>(square.key))) WipeButton(square);
  }
  h.disks->NewPass();
  h.pass_presented = false;
}
}  // namespace

void MachineForgetHotspots() {
  BeginDrivePass();
  The().hotspots.Forget();
}

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  The().hotspots.Declare({left, top, right, bottom, key});
}

void MachineNotePassShown(const PassShown& pass) {
  Host& h = The();
  const char letter =
      pass.drive == 0 ? h.dos->CurrentDrive() : static_cast<char>('A' - 1 + pass.drive);
  const std::string directory = pass.readable ? h.dos->DriveDirectory(letter) : std::string();
  h.window.SetTitle(desktop::PassTitle(pass, letter, directory));
  // The figures are what a person waits for: on screen now, not at the next frame.
  CatchUp();
  PresentIfDue(true);
}

namespace {
DiskSpace SpaceOf(uint8_t drive) {
  Host& h = The();
  const char letter = drive == 0 ? h.dos->CurrentDrive() : static_cast<char>('A' + drive - 1);
  if (drive > 26 || !h.dos->HasDrive(letter)) return {};
  auto mapped = h.drives->Drives().find(letter);
  if (mapped == h.drives->Drives().end()) return {};
  // "Working..........." is seen while a slow drive answers.
  if (!h.pass_presented) {
    h.pass_presented = true;
    CatchUp();
    PresentIfDue(true);
  }
  h.asking_figures = true;
  const DiskSpace space = h.disks->Query(letter, mapped->second.directory, mapped->second.mount_id);
  h.asking_figures = false;
  return space;
}
}  // namespace

int64_t MachineDiskSize(uint8_t drive) { return SpaceOf(drive).size; }
int64_t MachineDiskFree(uint8_t drive) { return SpaceOf(drive).free; }

void MachineSelectDrive(uint8_t drive0) {
  if (drive0 < 26) The().dos->SelectDrive(static_cast<char>('A' + drive0));
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(The().dos->CurrentDrive() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  if (drive > 26) return ShortString{};
  return ToShort(The().dos->DosDirectory(drive == 0 ? 0 : static_cast<char>('A' + drive - 1)));
}

int16_t MachineChangeDirectory(const ShortString& path) {
  return The().dos->ChangeDirectory(ToStd(path));
}

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return The().dos->FileAttributes(ToStd(path), attributes);
}

ShortString MachineCommandTail() {
  std::string tail;
  for (const auto& argument : The().setup.program_arguments) tail += " " + argument;
  if (tail.size() > 126) tail.resize(126);  // what DOS keeps of a command line
  return ToShort(tail);
}

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  Host& h = The();
  // Made when first asked for, with the frame on screen: the PATH's
  // directories are looked at, and one may be slow to answer.
  if (!h.environment) h.environment = DosEnvironment(*h.dos, h.given_environment);
  if (index >= h.environment->size()) return false;
  entry = ToShort((*h.environment)[index]);
  return true;
}

void MachineNoteKeyRead() {
  CatchUp();
  PresentIfDue(true);
}

KeyPress MachineWaitKey() {
  Host& h = The();
  while (h.keys.empty() && !h.closed) {
    if (h.break_pending) {
      h.break_pending = false;
      return {0, 0, true};
    }
    if (h.window.IsOpen()) {
      Handle(h.window.Wait(-1));
    } else {
      usleep(20'000);  // no window, no keys: only Ctrl-C ends the wait
      Handle({});
    }
  }
  h.clock.Resync();
  if (h.keys.empty()) return {27, 1, false};  // the window was closed: as Esc
  const KeyPress key = h.keys.front();
  h.keys.pop_front();
  return key;
}

bool MachineBreakPending() {
  Host& h = The();
  Handle({});
  const bool pending = h.break_pending;
  h.break_pending = false;
  return pending;
}

void MachineSpeakerOn(uint16_t /*frequency_hz*/, uint16_t divisor) {
  Host& h = The();
  if (h.clock.AheadMs() < -desktop::MachineClock::MaxBehindMs) h.clock.Resync();
  if (!h.closed) h.speaker.Set(h.clock.NowMs(), divisor);
}

void MachineSpeakerOff() {
  Host& h = The();
  h.speaker.Set(h.clock.NowMs(), 0);
}

void MachineDelay(uint16_t ms) {
  Host& h = The();
  if (h.closed) return;
  h.clock.Charge(ms);
  CatchUp();
}

void MachineStart() {
  Host& h = The();
  h.clock.Resync();
  h.speaker.Open(h.clock.NowMs());
}

void MachineConsoleWrite(const ShortString& text) { host::ConsoleWrite(ToStd(text)); }

uint16_t MachineEquipmentWord() { return 0; }  // no diskette drives

namespace {
// The very last step: back into the directory DOS leaves current (the start
// directory after the program's final change), if its filesystem answers
// soon; then the helpers go, so that nothing stuck outlives the program.
void RestoreWorkingDirectory() {
  Host& h = The();
  constexpr std::chrono::milliseconds Limit{300};
  const std::string directory = h.dos->CurrentHostDirectory();
  ProgramFileCalls().WhileWaiting({});  // the end is here: the limit alone counts
  const FileAnswer answer =
      ProgramFileCalls().Ask(h.dos->CurrentDrive(), {FileOp::Stat, directory, ""}, Limit);
  if (answer.answered && answer.directory) {
    [[maybe_unused]] const int ignored = chdir(directory.c_str());
  }
  ProgramFileCalls().Stop();
}
}  // namespace

void MachineExit(uint8_t exit_code) {
  Host& h = The();
  ending_code = exit_code;
  h.speaker.Close(h.closed ? 0 : 1000);
  h.window.Close();
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreWorkingDirectory();
  EndProcess();
}
