// VOLGAUGE.EXE: the program in a window on Windows, on its real drive letters.
#include <windows.h>

#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/desktop/settings.h"
#include "platform/hosted/result.h"
#include "platform/windows/console.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_machine.h"

namespace {

// Fail() returns this and wmain passes it on as the exit code.
constexpr int SettingError = 1;

const char* const DrivesOption =
    "the drive letters, one a line: letter and the kind of drive Windows\n"
    "              reports (a drive that does not answer within a second is unreadable)\n";

// --drives: what Windows says of each letter, without touching the drive.
std::string DriveList() {
  std::string list;
  // Bit 0 stands for A and bit 1 for B: a mask of 12 (binary 1100) lists C and D.
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives >> i & 1)) continue;
    // GetDriveTypeW wants a root path with its trailing backslash.
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    const char* kind = "unknown";
    switch (GetDriveTypeW(root)) {
      case DRIVE_REMOVABLE: kind = "removable"; break;
      case DRIVE_FIXED: kind = "fixed"; break;
      case DRIVE_REMOTE: kind = "network"; break;
      case DRIVE_CDROM: kind = "cdrom"; break;
      case DRIVE_RAMDISK: kind = "ramdisk"; break;
      case DRIVE_NO_ROOT_DIR: kind = "unreachable"; break;
      default: break;
    }
    list += std::string{static_cast<char>('A' + i), ':', ' '} + kind + "\n";
  }
  return list;
}

// The first call counts the terminator and the second does not, so the resize trims it: for a
// value of "vga" n is 4 and the final length 3. An unset variable and an empty one both give an
// empty string.
std::string Environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return "";
  std::wstring value(n, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), n));
  return windows::Narrow(value);
}

// Everything up to the program's start, which never returns: the exit code
// when the run ends before it (--help, /?, --version, --drives), or the
// setting that cannot be used.
hosted::Result<int> Run(const std::vector<std::string>& args) {
  const auto line = desktop::ParseCommandLine(args);
  if (!line) return hosted::Failure{line.Error() + " (volgauge --help tells the usage)"};
  // /? is Windows' own way to ask for the usage; only that exact first parameter, any other
  // (/, /X, /?X) still names the start drive.
  const bool help_switch = !args.empty() && args.front() == "/?";
  if (line->help || help_switch) {
    windows::PrintText(desktop::UsageText("volgauge", DrivesOption, ""));
    return 0;
  }
  if (line->version) {
    windows::PrintText(desktop::VersionText);
    return 0;
  }
  if (line->drives) {
    windows::PrintText(DriveList());
    return 0;
  }
  windows::WindowsSetup setup;
  setup.program_arguments = line->program_arguments;
  const auto display = desktop::AdapterHardware(Environment(L"VOLGAUGE_ADAPTER"));
  if (!display) return display.Failed();
  setup.display = *display;
  windows::SetUpMachine(setup);
  VolGaugeMain();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // DOS's rule for a drive without its medium: the call fails, nobody is asked.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  windows::StartConsole(windows::NoteInterrupt);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(windows::Narrow(argv[i]));
  const auto exit_code = Run(args);
  if (!exit_code) {
    windows::ConsoleWrite("volgauge: " + exit_code.Error() + "\r\n");
    windows::FlushConsole();
    return SettingError;
  }
  return *exit_code;
}
