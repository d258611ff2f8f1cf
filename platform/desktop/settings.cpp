/*
 * Parses the desktops' command line, writes their usage text and turns an adapter's name into
 * display hardware. Options and settings sit in two tables, from which the usage and the list of
 * names are built, so a new row shows up in both. Parsing only records what was asked; acting on
 * the flags is left to the caller. Wrong input comes back as a Failure whose message quotes it
 * through hosted::Shown.
 */
#include "platform/desktop/settings.h"

#include <algorithm>
#include <iterator>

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
    // The last word has no space after it: find gives npos, min cuts that to the size, and end + 1
    // then ends the loop.
    const size_t end = std::min(words.find(' ', start), words.size());
    const std::string word = words.substr(start, end - start);
    // A trailing space marks a line with no word on it yet, either the caller's padded name or a
    // fresh indent. Its first word goes on without a separator or a width test, so a word too long
    // for any line still gets placed. `line` must not come in empty, since back() reads its last
    // character.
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

// Every option of the desktops, once: the usage's lines and the parser read
// this. `words` empty: the machine gives them (what --drives prints differs).
struct Option {
  const char* name;
  const char* short_name;
  // A pointer to member lets the parser set the right flag from the table, without a branch for
  // each option.
  bool CommandLine::*flag;
  const char* words;
};
const Option Options[] = {
    {"--help", "-h", &CommandLine::help, "this text"},
    {"--version", nullptr, &CommandLine::version, "the version and the licence"},
    {"--drives", nullptr, &CommandLine::drives, ""},
};

// Every setting of the desktops, once, with its words in the usage.
struct Setting {
  const char* name;
  std::string words;
};
std::vector<Setting> Settings() {
  return {{AdapterSetting, "the emulated display: " + hosted::AdapterNames() + " (default vga)"},
          {DebugSetting, "1: when the window or the sound does not start, says why on standard error"}};
}

// A line of the usage: `names` in a column of their own, then `words`.
std::string Entry(const std::string& names, const std::string& words) {
  constexpr size_t NameWidth = 10;
  // min keeps the unsigned subtraction from wrapping when the names are longer than the column.
  // "--help, -h" fills it exactly and gets no padding, "DRIVE" gets 5 spaces; the words start at
  // column 14 in both.
  return "  " + names + std::string(NameWidth - std::min(NameWidth, names.size()), ' ') + "  " + words;
}

}  // namespace

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const Option& option : Options) {
    names.push_back(option.name);
    if (option.short_name) names.push_back(option.short_name);
  }
  for (const Setting& setting : Settings()) names.push_back(setting.name);
  return names;
}

std::string UsageText(const std::string& program, const std::string& drives_option,
                      const std::string& drives_setting) {
  std::string text = "usage: " + program + " [DRIVE]\n"
                     "Shows how full a drive is, in a window: press a drive letter to see it, Esc to quit.\n" +
                     Entry("DRIVE", "the drive shown first (default C:)\n");
  for (const Option& option : Options) {
    const std::string names = option.short_name ? std::string(option.name) + ", " + option.short_name
                                                : std::string(option.name);
    // Entry ends no line itself, so drives_option has to bring its own newline, as the table's
    // words get one here.
    text += Entry(names, *option.words ? std::string(option.words) + "\n" : drives_option);
  }
  text += "Keys: a letter shows that drive, @ the current drive, Esc quits; a click on a drive\n"
          "button is the same as typing its letter; Alt+Enter toggles full screen.\n"
          "Settings:\n";
  constexpr size_t SettingColumn = 21;
  for (const Setting& setting : Settings()) {
    const std::string name = "  " + std::string(setting.name);
    // Capping at SettingColumn - 1 leaves at least one space after a long name, which Wrapped
    // needs to see that the line has no word yet. A name of 18 characters, indent included, gets
    // 3.
    text += Wrapped(name + std::string(SettingColumn - std::min(SettingColumn - 1, name.size()), ' '),
                    setting.words, SettingColumn);
  }
  return text + drives_setting;
}

// VOLGAUGE_VERSION comes from the project's version in the top CMakeLists.txt.
const char* const VersionText = "volgauge " VOLGAUGE_VERSION "\n"
                                "Licence: MIT (free to use, change and hand on; no warranty)\n";

hosted::Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const auto& arg : args) {
    // Arguments match whole, so short options can't be joined or carry a value.
    const auto option = std::find_if(std::begin(Options), std::end(Options), [&](const Option& o) {
      return arg == o.name || (o.short_name && arg == o.short_name);
    });
    if (option != std::end(Options)) {
      line.*option->flag = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // The first unknown option ends the parse and drops the flags gathered so far. A lone "-"
      // counts as one too, while an empty argument is passed on to the program.
      return hosted::Failure{"unknown option '" + hosted::Shown(arg) + "'"};
    } else {
      line.program_arguments.push_back(arg);
    }
  }
  return line;
}

hosted::Result<DisplayHardware> AdapterHardware(const std::string& name) {
  // The table volgauge-sim's --adapter reads too.
  if (name.empty()) return hosted::HardwareOf(hosted::Adapter::Vga);
  const auto adapter = hosted::AdapterNamed(name);
  if (!adapter)
    return hosted::Failure{"VOLGAUGE_ADAPTER='" + hosted::Shown(name) + "' names no adapter (" +
                           hosted::AdapterNames() + ")"};
  return hosted::HardwareOf(*adapter);
}

}  // namespace desktop
