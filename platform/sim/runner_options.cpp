#include "platform/sim/runner_options.h"

#include <charconv>
#include <map>
#include <sstream>

namespace sim {

const char* const RunnerUsage = R"(usage: volgauge-sim [OPTION]... [-- PROGRAM-ARGUMENT...]
Runs the program on a simulated PC and writes what a person would have seen and heard.
  --adapter NAME      the display hardware: cga mcga ega ega64 egamono vga herc att pc3270 none
                      (default vga; ega = colour EGA with more than 64 KB, ega64 = 64 KB,
                      egamono = EGA on a monochrome monitor; att = AT&T 400-line hardware, which
                      detection sees as CGA; none = no adapter)
  --equipment WORD    BIOS equipment word, decimal or 0x hex (default 0)
  --drive L=S,F[/S,F]...   drive L (A to Z) exists; its k-th size query answers S of the k-th pair
                      and its k-th free query F of the k-th pair, the last pair repeating
                      (signed 64-bit decimals); repeatable
  --drive L=notready  drive L exists (DOS accepts the letter) but every size and free query gives -1
  --cwd PATH          the current drive and its current directory at start, e.g. C:\UTIL
                      (default C:\); the directories of PATH exist; the drive exists (and
                      answers -1 unless a --drive gives it figures)
  --dir PATH          a directory that exists (repeatable); drive roots always exist
  --file PATH         a file that exists (repeatable); DOS names match without regard to case
  --env NAME=VALUE    an environment entry (repeatable), e.g. --env "PATH=C:\DOS;C:\UTIL"
  --keys TOKENS       the keys pressed, in order, separated by blanks: one character stands for itself;
                      Esc Enter Tab Backspace Space; F1 to F10, Up Down Left Right Home End PgUp PgDn
                      Ins Del (keys without a character); Break (Ctrl-Break); 0xNN (character code NN);
                      scan:NN (a key without a character whose scan code is NN)
  --damage IMAGE      damage one built-in image before start: cga egavga herc att pc3270 small
  --screens PREFIX    at every key read, write the screen as PREFIX-N.png, N = 1, 2, ... :
                      8-bit palette PNG at the mode's own resolution whose pixel values are the
                      colour numbers as the mode stores them, with the adapter's palette
  --sound FILE        speaker and delay events, one a line: "on HZ", "off", "delay MS"
  --draw-log FILE     every drawing call, one a line, coordinates and colour as the program passed
                      them: "line X1 Y1 X2 Y2 C", "bar X1 Y1 X2 Y2 C", "text X Y C "TEXT""
                      (in TEXT, \" \\ and \xNN for codes outside 32 to 126)
  --dos-log FILE      drive and directory services, one a line: "size D -> N", "free D -> N",
                      "chdir TEXT -> RESULT", "getdir -> TEXT" (D is the drive byte in decimal)
  --help              this text
stdout: the program's console text, exactly as written
stderr: last line "exit=CODE drive=L dir=PATH": exit code, current drive and its directory at the end
exit status: the program's exit code; 3 (with a message) when the keys run out at a key read;
             2 with a clear message for a bad argument
)";

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value, int base = 10) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (base == 16 || (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
    if (base != 16) first += 2;
    base = 16;
  }
  if (first == last) return false;
  auto [end, error] = std::from_chars(first, last, value, base);
  return error == std::errc() && end == last;
}

bool ParseDrive(const std::string& text, SimConfig& config, std::string& error) {
  const std::string bad = "bad --drive '" + text + "': ";
  if (text.size() < 3 || text[1] != '=') return error = bad + "expected L=S,F or L=notready", false;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return error = bad + "the drive letter must be A to Z", false;
  const std::string value = text.substr(2);
  SimDrive drive;
  if (value == "notready") {
    drive.ready = false;
  } else {
    std::stringstream pairs(value);
    std::string pair;
    while (std::getline(pairs, pair, '/')) {
      const size_t comma = pair.find(',');
      int64_t size = 0, free = 0;
      if (comma == std::string::npos || !ParseNumber(pair.substr(0, comma), size) ||
          !ParseNumber(pair.substr(comma + 1), free))
        return error = bad + "each pair is SIZE,FREE in signed 64-bit decimals", false;
      drive.answers.emplace_back(size, free);
    }
    if (drive.answers.empty()) return error = bad + "no SIZE,FREE pair", false;
  }
  config.drives[letter] = drive;
  return true;
}

}  // namespace

std::optional<KeyPress> KeyFromToken(const std::string& token) {
  static const std::map<std::string, KeyPress> named = {
      {"Esc", {27, 1, false}},      {"Enter", {13, 28, false}}, {"Tab", {9, 15, false}},
      {"Backspace", {8, 14, false}}, {"Space", {32, 57, false}}, {"F1", {0, 59, false}},
      {"F2", {0, 60, false}},       {"F3", {0, 61, false}},     {"F4", {0, 62, false}},
      {"F5", {0, 63, false}},       {"F6", {0, 64, false}},     {"F7", {0, 65, false}},
      {"F8", {0, 66, false}},       {"F9", {0, 67, false}},     {"F10", {0, 68, false}},
      {"Home", {0, 71, false}},     {"Up", {0, 72, false}},     {"PgUp", {0, 73, false}},
      {"Left", {0, 75, false}},     {"Right", {0, 77, false}},  {"End", {0, 79, false}},
      {"Down", {0, 80, false}},     {"PgDn", {0, 81, false}},   {"Ins", {0, 82, false}},
      {"Del", {0, 83, false}},      {"Break", {0, 0, true}}};
  if (token.size() == 1) return KeyPress{static_cast<uint8_t>(token[0]), 0, false};
  if (auto found = named.find(token); found != named.end()) return found->second;
  uint8_t code = 0;
  if (token.rfind("0x", 0) == 0 && ParseNumber(token.substr(2), code, 16))
    return KeyPress{code, 0, false};
  if (token.rfind("scan:", 0) == 0 && ParseNumber(token.substr(5), code))
    return KeyPress{0, code, false};
  return std::nullopt;
}

bool KeysFromText(const std::string& text, std::vector<KeyPress>& keys, std::string& error) {
  std::stringstream tokens(text);
  std::string token;
  while (tokens >> token) {
    auto key = KeyFromToken(token);
    if (!key) return error = "bad key '" + token + "' in --keys", false;
    keys.push_back(*key);
  }
  return true;
}

bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options,
                        std::string& error) {
  SimConfig& config = options.config;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--") {
      config.program_arguments.assign(args.begin() + static_cast<ptrdiff_t>(i) + 1, args.end());
      return true;
    }
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (i + 1 >= args.size()) return error = "missing value after " + option, false;
    const std::string& value = args[++i];
    if (option == "--adapter") {
      auto adapter = AdapterNamed(value);
      if (!adapter) return error = "unknown adapter '" + value + "'", false;
      config.adapter = *adapter;
    } else if (option == "--equipment") {
      if (!ParseNumber(value, config.equipment))
        return error = "bad --equipment '" + value + "': a 16-bit decimal or 0x hex", false;
    } else if (option == "--drive") {
      if (!ParseDrive(value, config, error)) return false;
    } else if (option == "--cwd") {
      if (value.size() < 3 || value[1] != ':' || value[2] != '\\')
        return error = "bad --cwd '" + value + "': expected a path like C:\\UTIL", false;
      config.cwd = value;
    } else if (option == "--dir") {
      config.dirs.push_back(value);
    } else if (option == "--file") {
      config.files.push_back(value);
    } else if (option == "--env") {
      if (value.find('=') == std::string::npos)
        return error = "bad --env '" + value + "': expected NAME=VALUE", false;
      config.env.push_back(value);
    } else if (option == "--keys") {
      if (!KeysFromText(value, config.keys, error)) return false;
    } else if (option == "--damage") {
      config.damage = BuiltInNamed(value);
      if (!config.damage) return error = "unknown image '" + value + "' for --damage", false;
    } else if (option == "--screens") {
      options.screens_prefix = value;
    } else if (option == "--sound") {
      options.sound_file = value;
    } else if (option == "--draw-log") {
      options.draw_log = value;
    } else if (option == "--dos-log") {
      options.dos_log = value;
    } else {
      return error = "unknown option '" + option + "'", false;
    }
  }
  return true;
}

}  // namespace sim
