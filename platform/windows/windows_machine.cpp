// The Windows machine behind machine.h. The program runs on the main thread;
// every blocking primitive pumps the window's messages while it waits, so the
// window repaints, keys queue up and the picture is seen while it is drawn.
#include "platform/windows/windows_machine.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/desktop/hotspots.h"
#include "platform/desktop/key_input.h"
#include "platform/desktop/machine_clock.h"
#include "platform/desktop/short_text.h"
#include "platform/windows/console.h"
#include "platform/windows/dos_drives.h"
#include "platform/windows/gdi_window.h"
#include "platform/windows/wave_speaker.h"

namespace windows {
namespace {

using desktop::ToShort;
using desktop::ToStd;

struct Machine {
  WindowsSetup setup;
  std::optional<DosDrives> dos;
  desktop::MachineClock clock;
  Window window;
  Speaker speaker;
  bool video_started = false;
  std::vector<uint8_t> screen;  // colour numbers of the current mode
  VideoMode mode;
  bool dirty = false;
  double last_present_ms = -1e9;
  desktop::KeyInput input;  // a closed window: every key read is Esc from now on
  std::vector<std::string> environment;
  desktop::Hotspots hotspots;  // the drive buttons on screen
};

Machine* the_machine = nullptr;
std::atomic<bool> interrupted{false};

Machine& The() { return *the_machine; }

void Handle(const std::vector<WindowEvent>& events) {
  Machine& m = The();
  for (const auto& event : events) {
    switch (event.kind) {
      case WindowEvent::Key:
        m.input.Key(event.key);
        break;
      case WindowEvent::Break:
        m.input.Break();
        break;
      case WindowEvent::Close:
        m.input.Close();
        m.window.Close();
        m.speaker.Set(m.clock.NowMs(), 0);
        break;
      case WindowEvent::Click:
        if (auto key = m.hotspots.KeyAt(event.x, event.y)) m.input.Key({*key, 0, false});
        break;
      case WindowEvent::Wake:
        break;
    }
  }
  if (interrupted.exchange(false)) m.input.Break();
}

void PresentIfDue(bool now) {
  Machine& m = The();
  if (!m.window.IsOpen() || !m.dirty) return;
  const double real = m.clock.RealMs();
  if (!now && real - m.last_present_ms < 15) return;
  m.window.Present();
  m.dirty = false;
  m.last_present_ms = real;
}

// Real time catches up with the machine, the window showing the drawing meanwhile.
void CatchUp() {
  Machine& m = The();
  if (m.input.Closed()) return;
  for (double ahead = m.clock.AheadMs(); ahead > 0; ahead = m.clock.AheadMs()) {
    PresentIfDue(false);
    const int wait_ms = static_cast<int>(std::ceil(std::min(ahead, 15.0)));
    if (m.window.IsOpen()) {
      Handle(m.window.Wait(wait_ms));
    } else {
      Sleep(static_cast<DWORD>(wait_ms));
    }
  }
}

}  // namespace

void SetUpMachine(const WindowsSetup& setup) {
  static Machine machine;
  the_machine = &machine;
  machine.setup = setup;
  machine.dos.emplace();
  machine.environment = DosDrives::Environment();
}

void NoteInterrupt() {
  interrupted = true;
  Window::Wake();
}

}  // namespace windows

using namespace windows;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() {
  Machine& m = The();
  if (m.setup.display.kind == DisplayKind::None) return {};
  if (!m.video_started) m.video_started = Window::StartVideo();
  return m.video_started ? m.setup.display : DisplayHardware{};
}

bool MachineEnterGraphics(const VideoMode& mode) {
  Machine& m = The();
  m.mode = mode;
  m.screen.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  m.hotspots.Forget();
  m.last_present_ms = m.clock.RealMs();
  return m.window.Open(mode, &m.screen);
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  Machine& m = The();
  std::fill_n(m.screen.begin() + static_cast<ptrdiff_t>(y) * m.mode.width + x1, x2 - x1 + 1, colour);
  m.dirty = true;
  if (m.input.Closed()) return;
  m.clock.Charge((x2 - x1 + 1) * desktop::DrawNsPerPixel / 1e6);
  // Waiting for every few microseconds would only cost; a couple of ms is not seen.
  if (m.clock.AheadMs() > 2) CatchUp();
}

void MachineLeaveGraphics() {
  Machine& m = The();
  CatchUp();
  m.window.Close();
}

void MachineNoteDrawCall(const DrawCall&) {}
void MachineNoteDosCall(const DosCall&) {}

void MachineForgetHotspots() { The().hotspots.Forget(); }

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  The().hotspots.Declare({left, top, right, bottom, key});
}

void MachineNotePassShown(const PassShown&) {}

namespace {
desktop::DiskSpace SpaceOf(uint8_t drive) {
  Machine& m = The();
  if (drive > 26) return {};
  return m.dos->Space(drive == 0 ? m.dos->CurrentDrive() : static_cast<char>('A' + drive - 1));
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

int16_t MachineChangeDirectory(const ShortString& path) { return The().dos->ChangeDirectory(ToStd(path)); }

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
  const auto& environment = The().environment;
  if (index >= environment.size()) return false;
  entry = ToShort(environment[index]);
  return true;
}

void MachineNoteKeyRead() {
  CatchUp();
  PresentIfDue(true);
}

KeyPress MachineWaitKey() {
  Machine& m = The();
  std::optional<KeyPress> key;
  while (!(key = m.input.Next())) {
    if (m.window.IsOpen()) {
      Handle(m.window.Wait(-1));
    } else {
      Sleep(20);  // no window, no keys: only Ctrl+C in the console ends the wait
      Handle({});
    }
  }
  m.clock.Resync();
  return *key;
}

bool MachineBreakPending() {
  Handle({});
  return The().input.TakeBreak();
}

void MachineSpeakerOn(uint16_t /*frequency_hz*/, uint16_t divisor) {
  Machine& m = The();
  if (m.clock.AheadMs() < -desktop::MachineClock::MaxBehindMs) m.clock.Resync();
  if (!m.input.Closed()) m.speaker.Set(m.clock.NowMs(), divisor);
}

void MachineSpeakerOff() {
  Machine& m = The();
  m.speaker.Set(m.clock.NowMs(), 0);
}

void MachineDelay(uint16_t ms) {
  Machine& m = The();
  if (m.input.Closed()) return;
  m.clock.Charge(ms);
  CatchUp();
}

void MachineStart() {
  Machine& m = The();
  timeBeginPeriod(1);  // waits of a few ms, as the pacing needs, not of a 15.6 ms tick
  m.clock.Resync();
  m.speaker.Open(m.clock.NowMs());
}

void MachineConsoleWrite(const ShortString& text) { windows::ConsoleWrite(ToStd(text)); }

uint16_t MachineEquipmentWord() { return DosDrives::EquipmentWord(); }

void MachineExit(uint8_t exit_code) {
  Machine& m = The();
  m.speaker.Close(m.input.Closed() ? 0 : 1000);
  m.window.Close();
  windows::FlushConsole();
  std::fflush(stdout);
  std::fflush(stderr);
  timeEndPeriod(1);
  // Workers stuck on a dead drive must not hold the end up.
  TerminateProcess(GetCurrentProcess(), exit_code);
  ExitProcess(exit_code);
}
