// volgauge: the program in a window on the desktop, on the real drives.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// How long the program may take to end as a close after SIGTERM or SIGHUP
// before it is ended without finishing.
constexpr auto EndGrace = std::chrono::milliseconds(150);

// Ctrl-C, and the requests to end that a shutdown (SIGTERM) or the end of the
// session (SIGHUP) sends, arrive here on a thread of their own instead of
// killing the program.
void WatchSignals() {
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGTERM);
  sigaddset(&watched, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &watched, nullptr);  // every later thread inherits it
  // A write to a display that has gone is then an error that Xlib reports.
  signal(SIGPIPE, SIG_IGN);
  std::thread([watched] {
    for (;;) {
      int caught = 0;
      if (sigwait(&watched, &caught) != 0) continue;
      if (caught == SIGINT) {
        host::NoteInterrupt();
        continue;
      }
      host::NoteEndRequest();
      std::this_thread::sleep_for(EndGrace);
      host::EndAtOnce();  // the program did not get to its end in time
    }
  }).detach();
}

// A D-Bus address names a path with every byte outside these as %XX.
std::string BusAddressOfPath(const std::string& path) {
  static const char hex[] = "0123456789abcdef";
  std::string address = "unix:path=";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("-_/.\\*", c) != nullptr) {
      address += static_cast<char>(c);
    } else {
      address += '%';
      address += hex[c >> 4];
      address += hex[c & 15];
    }
  }
  return address;
}

// With no session bus named, libdbus (which SDL loads) starts the first
// dbus-launch it finds, along PATH too, to make one: a command taken from the
// environment. Name the user's own bus where it is (the place libdbus itself
// would look) and rule the bus out where there is none.
void KeepLibrariesFromStartingCommands() {
  const std::string named = Environment("DBUS_SESSION_BUS_ADDRESS");
  if (!named.empty()) return;
  std::string address = "disabled:";  // no transport of that name: no bus, and nothing started
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (!runtime.empty() && stat((runtime + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
      bus.st_uid == getuid())
    address = BusAddressOfPath(runtime + "/bus");
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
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
  WatchSignals();
  host::SetUpMachine(setup);
  // After the machine has taken the environment that the program reads.
  KeepLibrariesFromStartingCommands();
  VolGaugeMain();
}
