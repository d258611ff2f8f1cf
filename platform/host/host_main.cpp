// volgauge: the program in a window on the desktop, on the real drives.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/program_entry.h"
#include "platform/host/drive_map.h"
#include "platform/host/file_helper.h"
#include "platform/host/host_machine.h"
#include "platform/host/settings.h"

namespace {

constexpr int SettingError = 1;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Ctrl-C arrives here, on a thread of its own, instead of killing the program.
void WatchInterrupts() {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);  // every later thread inherits it
  std::thread([interrupt] {
    for (;;) {
      int signal = 0;
      if (sigwait(&interrupt, &signal) == 0) host::NoteInterrupt();
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto line = host::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::cerr << "volgauge: " << error << " (volgauge --help tells the usage)\n";
    return SettingError;
  }
  if (line->help) {
    std::cout << host::UsageText;
    return 0;
  }
  if (line->version) {
    std::cout << host::VersionText;
    return 0;
  }
  host::HostSetup setup;
  setup.program_arguments = line->program_arguments;
  if (const char* drives = std::getenv("VOLGAUGE_DRIVES")) {
    setup.drive_setting = host::ParseDriveSetting(drives, error);
    if (!setup.drive_setting) {
      std::cerr << "volgauge: " << error << '\n';
      return SettingError;
    }
  }
  // Before any thread: the helper for the calls that may block on a filesystem.
  host::StartFileHelper();
  if (line->drives) {
    std::cout << host::DriveMap(setup.drive_setting, host::ProgramFileCalls()).Listing();
    return 0;
  }
  const auto display = host::AdapterHardware(Environment("VOLGAUGE_ADAPTER"), error);
  if (!display) {
    std::cerr << "volgauge: " << error << '\n';
    return SettingError;
  }
  setup.display = *display;
  WatchInterrupts();
  host::SetUpMachine(setup);
  VolGaugeMain();
}
