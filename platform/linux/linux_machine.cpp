// The Linux machine behind machine.h: the host's drives, directories,
// environment and terminal here, the window's side shared with the Windows
// machine (platform/desktop/windowed_screen.h).
#include "platform/linux/linux_machine.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "platform/linux/console.h"
#include "platform/linux/disk_query.h"
#include "platform/linux/dos_view.h"
#include "platform/linux/drive_map.h"
#include "platform/linux/file_helper.h"
#include "platform/linux/installed_data.h"
#include "platform/desktop/debug_report.h"
#include "platform/desktop/machine_speaker.h"
#include "platform/desktop/start_trace.h"
#include "platform/desktop/windowed_seam.h"
#include "platform/linux/sdl_window.h"
#include "platform/hosted/short_text.h"

extern char** environ;

namespace linux_machine {
namespace {

using hosted::ToShort;
using hosted::ToStd;

struct RunningMachine {
  LinuxSetup setup;
  std::optional<DriveMap> drives;
  std::optional<DosView> dos;
  std::optional<DiskQueries> disks;
  bool pass_presented = false;  // the screen was shown before the pass's first disk query
  bool asking_figures = false;  // a disk query waits for its answer
  Window window;
  desktop::MachineSpeaker speaker;
  desktop::WindowedScreen screen{window, speaker};
  std::optional<std::vector<std::string>> environment;  // made at the first look
  std::vector<std::string> given_environment;  // the host's, as the program was started with it
  // The drives' set-up beside the display's start, and what it found.
  std::thread setting_up;
  bool set_up = false;
  std::string refusal;
  std::vector<std::pair<std::string, std::string>> environment_beside;
  void (*refused)(const std::string& why) = nullptr;
};

std::atomic<RunningMachine*> running_machine{nullptr};  // Ctrl-C comes on a thread of its own

std::atomic<int> ending_code{0};  // what the process ends with if the display goes now

// The one way out of the process, from any thread: no static destructor runs
// (they would talk to a display that may be gone), and the helpers die with it.
[[noreturn]] void EndProcess() { std::_Exit(ending_code); }

RunningMachine& Running() { return *running_machine.load(); }

// The program looks for VOLGAUGE.DOC along the PATH; an installation's data
// directory comes last on it, so that no document has to lie in bin/.
std::vector<std::string> DosEnvironment(DosView& dos, const std::vector<std::string>& given) {
  const std::string data = InstalledDataDirectory();
  std::vector<std::string> entries;
  bool has_path = false;
  for (std::string text : given) {
    if (text.rfind("PATH=", 0) == 0) {
      text = "PATH=" + dos.DosSearchList(WithInstalledData(text.substr(5), data));
      has_path = true;
    }
    entries.push_back(text);
  }
  if (!has_path && !data.empty()) entries.push_back("PATH=" + dos.DosSearchList(data));
  return entries;
}

// When the process began, on the desktops' steady clock: now, less the CPU
// time it has taken so far (all of it since then, spent loading the program
// and its libraries, or less where it waited), so never before it began.
double ProcessBeganMs() {
  timespec used{};
  const double now = desktop::SteadyClockMs();
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return now;
  return now - (static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6);
}

// The drives, their DOS view and the disk queries (on the set-up's thread).
void SetUpDrives(RunningMachine& machine, const std::string& cwd) {
  FileCalls& calls = ProgramFileCalls();
  auto drives = DriveMap::Make(machine.setup.drive_setting, calls);
  if (!drives) {
    machine.refusal = drives.Error();
    return;
  }
  machine.drives.emplace(std::move(*drives));
  machine.dos.emplace(machine.drives->Directories(), cwd, calls);
  machine.disks.emplace(calls);
  if (machine.setup.environment_beside) machine.environment_beside = machine.setup.environment_beside();
}

// The set-up done, before anything needs the drives or a window is made: a
// refusal is told now, and the environment it made is set.
void AwaitSetUp() {
  RunningMachine& machine = *running_machine.load();
  if (machine.set_up) return;
  machine.set_up = true;
  if (machine.setting_up.joinable()) machine.setting_up.join();
  if (!machine.refusal.empty()) machine.refused(machine.refusal);
  for (const auto& [name, value] : machine.environment_beside) setenv(name.c_str(), value.c_str(), 1);
  // The window lives on while a drive is slow to answer; Esc, a close or a
  // Ctrl-Break stops the wait for disk figures, so that a stuck drive never
  // holds the end up (the end's own calls still get their time).
  ProgramFileCalls().WhileWaiting([&machine] {
    machine.screen.Pump();
    return machine.asking_figures && machine.screen.EndAsked();
  });
}

// The display went, or never came: a refusal of the drives still comes first.
void DisplayLost() {
  AwaitSetUp();
  EndProcess();
}

// The machine, its drives set up.
RunningMachine& Ready() {
  AwaitSetUp();
  return Running();
}

}  // namespace

void StartFileHelper() { ProgramFileCalls(); }

void SetUpMachine(const LinuxSetup& setup, void (*refused)(const std::string& why)) {
  static RunningMachine machine;
  // The machine's time runs from the moment the person started the program,
  // as a PC's program draws as soon as it runs: loading it costs the picture
  // nothing beyond the loading's own lateness.
  const double began = ProcessBeganMs();
  machine.screen.clock.StartFrom(began);
  desktop::TraceStart("clock", desktop::SteadyClockMs() - began);
  machine.setup = setup;
  machine.refused = refused;
  // What main() sets afterwards for the libraries' sake is not the program's.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    machine.given_environment.emplace_back(*entry);
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  // The process's own directory would pin the start drive's filesystem: the
  // DOS view keeps the current directories.
  [[maybe_unused]] const int ignored = chdir("/");
  running_machine = &machine;
  machine.setting_up = std::thread(SetUpDrives, std::ref(machine), error ? std::string("/") : cwd);
}

void NoteInterrupt() {
  if (RunningMachine* machine = running_machine.load()) machine->screen.NoteInterrupt();
}

void NoteEndRequest() {
  if (RunningMachine* machine = running_machine.load()) machine->screen.NoteEndRequest();
}

void EndAtOnce() { EndProcess(); }

}  // namespace linux_machine

using namespace linux_machine;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() {
  RunningMachine& machine = Running();
  if (machine.setup.display.kind == DisplayKind::None) {
    AwaitSetUp();
    return {};
  }
  // Without a display the program can only end; it does so as a close would.
  // A refusal of the drives comes before the display's own failure.
  static const bool video_started = [] {
    auto started = Window::StartVideo(DisplayLost);
    // The drives were looked up meanwhile; a refusal comes before any window.
    AwaitSetUp();
    return desktop::Succeeded(started, "video start failed");
  }();
  return video_started ? machine.setup.display : DisplayHardware{};
}

desktop::WindowedScreen& desktop::MachineScreen() { return Running().screen; }

namespace {
// Nothing of the program draws where a drive's button was once the drive is
// gone (a DOS drive never goes): the machine gives the square back to the
// face around it.
void WipeButton(const desktop::Hotspot& square) {
  auto& screen = Running().screen;
  const int width = screen.Mode().width;
  if (square.top < 1 || square.left < 0 || square.right >= width || square.bottom >= screen.Mode().height)
    return;
  std::vector<uint8_t>& pixels = screen.Pixels();
  const uint8_t face = pixels[static_cast<size_t>(square.top - 1) * width + square.left];
  for (int y = square.top; y <= square.bottom; ++y)
    std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width + square.left,
                square.right - square.left + 1, face);
  screen.Touched(square.left, square.top, square.right, square.bottom);
}
}  // namespace

// A pass begins: the drives as they are now, and fresh disk figures.
void MachineBeginPass() {
  RunningMachine& machine = Ready();
  if (machine.drives->Refresh()) {
    machine.dos->SetDrives(machine.drives->Directories());
    for (const auto& square : machine.screen.hotspots)
      if (!machine.dos->HasDrive(static_cast<char>(square.key))) WipeButton(square);
  }
  machine.disks->NewPass();
  machine.pass_presented = false;
}

desktop::DesktopDrives& desktop::MachineDrives() { return *Ready().dos; }

const std::vector<std::string>& desktop::MachineProgramArguments() { return Running().setup.program_arguments; }

hosted::DiskSpace desktop::MachineDiskSpace(char letter) {
  RunningMachine& machine = Ready();
  if (!machine.dos->HasDrive(letter)) return {};
  auto mapped = machine.drives->Drives().find(letter);
  if (mapped == machine.drives->Drives().end()) return {};
  // "Working..........." is seen while a slow drive answers.
  if (!machine.pass_presented) {
    machine.pass_presented = true;
    machine.screen.ShowNow();
  }
  machine.asking_figures = true;
  const DiskSpace space = machine.disks->Query(letter, mapped->second.directory, mapped->second.mount_id,
                                               mapped->second.device);
  machine.asking_figures = false;
  return space;
}

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  RunningMachine& machine = Ready();
  // Made when first asked for, with the frame on screen: the PATH's
  // directories are looked at, and one may be slow to answer.
  if (!machine.environment) machine.environment = DosEnvironment(*machine.dos, machine.given_environment);
  if (index >= machine.environment->size()) return false;
  entry = ToShort((*machine.environment)[index]);
  return true;
}

void MachineStart() { Running().screen.Start(); }

void MachineConsoleWrite(const ShortString& text) { linux_machine::ConsoleWrite(ToStd(text)); }

uint16_t MachineEquipmentWord() { return 0; }  // no diskette drives

void MachineExit(uint8_t exit_code) {
  ending_code = exit_code;
  Running().screen.End();
  std::fflush(stdout);
  std::fflush(stderr);
  // The helpers go, so that nothing stuck outlives the program.
  ProgramFileCalls().Stop();
  EndProcess();
}
