#include "platform/desktop/settings.h"

#include <map>

namespace desktop {

std::string UsageText(const std::string& program, const std::string& drives_option,
                      const std::string& drives_setting) {
  return "usage: " + program + R"( [DRIVE]
Shows how full a drive is, in a window: press a drive letter to see it, Esc to quit.
  DRIVE       the drive shown first (default C:)
  --help      this text
  --version   the version
  --drives    )" + drives_option + R"(Keys: a letter shows that drive, @ the current drive, Esc quits; a click on a drive
button is the same as typing its letter; Alt+Enter toggles full screen.
Settings:
  VOLGAUGE_ADAPTER   the emulated display: cga mcga ega ega64 egamono vga herc att pc3270
                     none (default vga)
)" + drives_setting;
}

const char* const VersionText = "volgauge 1.0\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--drives") {
      line.drives = true;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    } else {
      line.program_arguments.push_back(arg);
    }
  }
  return line;
}

std::optional<DisplayHardware> AdapterHardware(const std::string& name, std::string& error) {
  // The same hardware as volgauge-sim's adapters of the same names.
  static const std::map<std::string, DisplayHardware> adapters = {
      {"cga", {DisplayKind::Cga, 0, 0, false}},
      {"att", {DisplayKind::Cga, 0, 0, false}},  // answers every probe as a CGA would
      {"mcga", {DisplayKind::Mcga, 0, 0, false}},
      {"ega", {DisplayKind::Ega, 256, 9, false}},
      {"ega64", {DisplayKind::Ega, 64, 9, false}},
      {"egamono", {DisplayKind::Ega, 256, 11, true}},
      {"vga", {DisplayKind::Vga, 0, 0, false}},
      {"herc", {DisplayKind::Hercules, 0, 0, false}},
      {"pc3270", {DisplayKind::Pc3270, 0, 0, false}},
      {"none", {DisplayKind::None, 0, 0, false}},
  };
  if (name.empty()) return adapters.at("vga");
  auto found = adapters.find(name);
  if (found == adapters.end()) {
    error = "VOLGAUGE_ADAPTER='" + name +
            "' names no adapter (cga mcga ega ega64 egamono vga herc att pc3270 none)";
    return std::nullopt;
  }
  return found->second;
}

}  // namespace desktop
