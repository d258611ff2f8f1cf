#include "platform/desktop/settings.h"

#include <algorithm>

#include "platform/hosted/adapters.h"
#include "platform/hosted/shown_value.h"

namespace desktop {

namespace {

// `line` and then `words`, a new line indented by `indent` wherever the next
// word would pass column 92.
std::string Wrapped(std::string line, const std::string& words, size_t indent) {
  constexpr size_t Width = 92;
  std::string text;
  size_t start = 0;
  while (start < words.size()) {
    const size_t end = std::min(words.find(' ', start), words.size());
    const std::string word = words.substr(start, end - start);
    const bool first = line.back() == ' ';
    if (!first && line.size() + 1 + word.size() > Width) {
      text += line + "\n";
      line = std::string(indent, ' ');
    } else if (!first) {
      line += ' ';
    }
    line += word;
    start = end + 1;
  }
  return text + line + "\n";
}

}  // namespace

std::string UsageText(const std::string& program, const std::string& drives_option,
                      const std::string& drives_setting) {
  return "usage: " + program + R"( [DRIVE]
Shows how full a drive is, in a window: press a drive letter to see it, Esc to quit.
  DRIVE       the drive shown first (default C:)
  --help, -h  this text
  --version   the version and the licence
  --drives    )" + drives_option + R"(Keys: a letter shows that drive, @ the current drive, Esc quits; a click on a drive
button is the same as typing its letter; Alt+Enter toggles full screen.
Settings:
)" + Wrapped("  VOLGAUGE_ADAPTER   the emulated display: ",
                   hosted::AdapterNames() + " (default vga)", 21) +
         "  VOLGAUGE_DEBUG     1: when the window or the sound does not start, says why on standard\n"
         "                     error\n" +
         drives_setting;
}

// VOLGAUGE_VERSION comes from the project's version in the top CMakeLists.txt.
const char* const VersionText = "volgauge " VOLGAUGE_VERSION "\n"
                                "Licence: MIT (free to use, change and hand on; no warranty)\n";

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
      error = "unknown option '" + hosted::Shown(arg) + "'";
      return std::nullopt;
    } else {
      line.program_arguments.push_back(arg);
    }
  }
  return line;
}

std::optional<DisplayHardware> AdapterHardware(const std::string& name, std::string& error) {
  // The table volgauge-sim's --adapter reads too.
  if (name.empty()) return hosted::HardwareOf(hosted::Adapter::Vga);
  const auto adapter = hosted::AdapterNamed(name);
  if (!adapter) {
    error = "VOLGAUGE_ADAPTER='" + hosted::Shown(name) + "' names no adapter (" +
            hosted::AdapterNames() + ")";
    return std::nullopt;
  }
  return hosted::HardwareOf(*adapter);
}

}  // namespace desktop
