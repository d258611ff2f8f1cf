// volgauge: the program in a window on the desktop, on the real drives.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "app/program_entry.h"
#include "platform/desktop/start_trace.h"
#include "platform/hosted/result.h"
#include "platform/hosted/shown_value.h"
#include "platform/hosted/standard_streams.h"
#include "platform/linux/drive_map.h"
#include "platform/linux/file_helper.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/settings.h"
#include "platform/linux/sound_server.h"

namespace {

constexpr int SettingError = 1;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string DrivesRefused(const std::string& why) {
  return "VOLGAUGE_DRIVES='" + hosted::Shown(Environment("VOLGAUGE_DRIVES")) + "': " + why;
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
  // A write to a peer that has gone (the display's socket, a closed pipe) is
  // then an error the writer sees, not the end of the program.
  signal(SIGPIPE, SIG_IGN);
  std::thread([watched] {
    for (;;) {
      int caught = 0;
      if (sigwait(&watched, &caught) != 0) continue;
      if (caught == SIGINT) {
        linux_machine::NoteInterrupt();
        continue;
      }
      linux_machine::NoteEndRequest();
      std::this_thread::sleep_for(EndGrace);
      linux_machine::EndAtOnce();  // the program did not get to its end in time
    }
  }).detach();
}

// A setting that cannot be used, as every start that ends for one says it.
void SayFailure(const std::string& why) { std::cerr << "volgauge: " << why << std::endl; }

// VOLGAUGE_DRIVES named something that is no directory: said before any
// window, and the end.
[[noreturn]] void RefuseDrives(const std::string& why) {
  SayFailure(DrivesRefused(why));
  std::fflush(stdout);
  linux_machine::ProgramFileCalls().Stop();
  std::_Exit(SettingError);
}

// The PulseAudio client's own configuration: a server it names is used as it
// is. Given the environment's values as the program was started with them, so
// that it can look at the files beside the display's start.
std::vector<std::pair<std::string, std::string>> QuietSoundSettings(std::map<std::string, std::string> given) {
  std::vector<std::pair<std::string, std::string>> settings;
  const std::vector<std::string> client_config = linux_machine::ClientConfigFiles(
      given["PULSE_CLIENTCONFIG"], given["PULSE_CONFIG_PATH"], given["XDG_CONFIG_HOME"], given["HOME"]);
  if (const auto server = linux_machine::QuietSoundServer(
          given["PULSE_SERVER"], given["PULSE_RUNTIME_PATH"], given["XDG_RUNTIME_DIR"], getuid(),
          linux_machine::ConfiguredSetting(client_config, "default-server")))
    settings.emplace_back("PULSE_SERVER", *server);
  const auto cookies = linux_machine::CookieFiles(given["PULSE_CONFIG_PATH"], given["XDG_CONFIG_HOME"], given["HOME"]);
  std::error_code no_cookie;
  const bool cookie_exists = std::any_of(cookies.begin(), cookies.end(), [&](const std::string& file) {
    return std::filesystem::exists(file, no_cookie);
  });
  if (const auto cookie = linux_machine::QuietCookie(
          given["PULSE_COOKIE"], linux_machine::ConfiguredSetting(client_config, "cookie-file"), cookie_exists))
    settings.emplace_back("PULSE_COOKIE", *cookie);
  return settings;
}

// Everything up to the program's start, which never returns: the exit code
// when the run ends before it (--help, --version, --drives), or the setting
// that cannot be used.
hosted::Result<int> Run(const std::vector<std::string>& args) {
  const auto line = linux_machine::ParseCommandLine(args);
  if (!line) return hosted::Failure{line.Error() + " (volgauge --help tells the usage)"};
  if (line->help) {
    std::cout << linux_machine::UsageText;
    return 0;
  }
  if (line->version) {
    std::cout << linux_machine::VersionText;
    return 0;
  }
  linux_machine::LinuxSetup setup;
  setup.program_arguments = line->program_arguments;
  if (const char* drives = std::getenv("VOLGAUGE_DRIVES")) {
    auto setting = linux_machine::ParseDriveSetting(drives);
    if (!setting) return setting.Failed();
    setup.drive_setting = std::move(*setting);
  }
  // Before any thread: the helper for the calls that may block on a filesystem.
  linux_machine::StartFileHelper();
  if (line->drives) {
    const auto map = linux_machine::DriveMap::Make(setup.drive_setting, linux_machine::ProgramFileCalls());
    if (!map) return hosted::Failure{DrivesRefused(map.Error())};
    std::cout << map->Listing();
    return 0;
  }
  const auto display = linux_machine::AdapterHardware(Environment("VOLGAUGE_ADAPTER"));
  if (!display) return display.Failed();
  setup.display = *display;
  WatchSignals();
  std::map<std::string, std::string> sound_environment;
  for (const char* name : {"PULSE_CLIENTCONFIG", "PULSE_CONFIG_PATH", "XDG_CONFIG_HOME", "HOME", "PULSE_SERVER",
                           "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR", "PULSE_COOKIE"})
    sound_environment[name] = Environment(name);
  setup.environment_beside = [sound_environment] { return QuietSoundSettings(sound_environment); };
  linux_machine::SetUpMachine(setup, RefuseDrives);
  // After the machine has kept the environment that the program reads; before
  // the display's start, which may load libdbus.
  if (const auto bus = linux_machine::QuietSessionBusAddress(Environment("DBUS_SESSION_BUS_ADDRESS"),
                                                    Environment("XDG_RUNTIME_DIR")))
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
  // The program takes keys and plain ASCII text, never composed characters:
  // no compose table for the keyboard's input method to parse at the display's
  // start (the locale's takes X11's start 8 to 15 ms). One named is still read.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  desktop::TraceStart("program");
  VolGaugeMain();
}

}  // namespace

int main(int argc, char** argv) {
  desktop::TraceStart("main");
  hosted::MakeStandardStreamsSafe();
  const auto exit_code = Run(std::vector<std::string>(argv + 1, argv + argc));
  if (!exit_code) {
    SayFailure(exit_code.Error());
    return SettingError;
  }
  return *exit_code;
}
