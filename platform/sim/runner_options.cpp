/*
 * Turns the runner's command line into a RunnerOptions, or into a message saying what is wrong
 * with it. ParseRunnerOptions looks each name up in a table whose entries carry the help text and
 * the parser, and hands that parser the argument that follows. A parser checks one value by itself
 * and writes into a shared Parsing record. What depends on several options waits for
 * CheckAcrossOptions, which runs after the last argument, so options may come in any order.
 * RunnerUsage builds the help from the same table. The first fault ends the parse and the
 * half-filled options are dropped.
 */
#include "platform/sim/runner_options.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/pc_keys.h"
#include "platform/hosted/short_text.h"
#include "platform/hosted/shown_value.h"

namespace sim {

using hosted::Failure;
using hosted::Result;
using hosted::Shown;
using hosted::UpperCased;

namespace {

// Decimal digits, a leading "-" only where the type is signed; nothing else.
template <typename Number>
bool ParseDecimal(const std::string& text, Number& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first == last || text[0] == '+') return false;
  auto [end, error] = std::from_chars(first, last, value, 10);
  // The whole text must be used up and the number must fit its type: "12x" stops early, and 256
  // does not fit a uint8_t. After "12x" the caller's value already holds 12, so it means nothing
  // when the result is false.
  return error == std::errc() && end == last;
}

// Hex digits only (the "0x" already taken off).
template <typename Number>
bool ParseHex(const std::string& digits, Number& value) {
  // The sign is refused here because from_chars would take a "-" for a signed Number.
  if (digits.empty() || digits[0] == '-' || digits[0] == '+') return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return error == std::errc() && end == digits.data() + digits.size();
}

bool HasPrefix(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix is compared as far as it goes and comes out unequal, so callers
  // need not check the length first.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// "C" or "c" for drive C:; 0 for anything else.
char DriveLetterOf(char c) {
  // The letter comes back in upper case, so "d" and "D" lead to the same key in the drive map.
  c = AsciiUpper(c);
  return c >= 'A' && c <= 'Z' ? c : '\0';
}


bool IsDosNameCharacter(char c) {
  // Where char is signed, codes from 128 up are negative, so the comparison is made on the
  // unsigned value.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// A long name, as a desktop machine's files have them: anything but what DOS
// never allows in a name, and not "." or "..".
bool IsLongName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The backslash is missing from the refused characters because CheckDosPath has already split
  // the path at it.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("\"*?<>|:/").find(c) != std::string_view::npos)
      return false;
  return true;
}

// One name of a path: 1 to 8 characters, optionally "." and 1 to 3 more.
bool IsDosName(std::string_view name) {
  const size_t dot = name.find('.');
  // Without a dot, find gives npos and substr takes the whole name as the base.
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  // A dot must be followed by something: "README." is refused, "README" is not.
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
  // Only the first dot separates. "A.B.C" has the extension "B.C", which passes the length check
  // but fails here, since a dot is not a name character.
  for (std::string_view part : {base, extension})
    for (char c : part)
      if (!IsDosNameCharacter(c)) return false;
  return true;
}

// A path as DOS holds it: "L:\" and names separated by single "\"; checked in
// one pass over at most `max_length` characters.
Result<void> CheckDosPath(const std::string& option, const std::string& path, size_t max_length,
                          bool needs_name, bool long_names = false) {
  const std::string bad = "bad " + option + " '" + Shown(path) + "': ";
  if (path.size() > max_length)
    return Failure{bad + std::to_string(path.size()) + " characters, DOS allows " +
                   std::to_string(max_length)};
  // The length is tested first, so the three characters can be indexed. Callers rely on it too: a
  // path that passed has a valid drive letter at index 0.
  if (path.size() < 3 || DriveLetterOf(path[0]) == 0 || path[1] != ':' || path[2] != '\\')
    return Failure{bad + "expected a drive letter A to Z, \":\\\" and names, like C:\\UTIL"};
  const std::string_view names = std::string_view(path).substr(3);
  // A bare root such as "C:\" is a directory, but cannot be a file.
  if (names.empty()) {
    if (needs_name) return Failure{bad + "a file needs a name after the drive"};
    return {};
  }
  size_t start = 0;
  for (;;) {
    // At the last name find gives npos, which min turns into the end of the text. That value is
    // also what ends the loop below.
    const size_t end = std::min(names.find('\\', start), names.size());
    const std::string_view name = names.substr(start, end - start);
    // Both name checks refuse an empty name, so a doubled or trailing backslash fails: "C:\UTIL\"
    // gives "UTIL" and then an empty name.
    if (long_names && !IsLongName(name))
      return Failure{bad + "each name is 1 to 255 characters, not . or .., without \" * ? < > | : / "
                                   "or control codes"};
    if (!long_names && !IsDosName(name))
      return Failure{bad + "each name is 1 to 8 characters, an optional \".\" and 1 to 3 more, "
                                   "of letters, digits and !#$%&'()-@^_`{}~"};
    if (end == names.size()) return {};
    start = end + 1;
  }
}

// Reads one --drive value. "D=100,50/200,60" gives drive D the answers (100, 50) and (200, 60), in
// that order, while "D=notready" gives it no answers and clears ready.
Result<void> ParseDrive(const std::string& text, SimConfig& config) {
  const std::string bad = "bad --drive '" + Shown(text) + "': ";
  if (text.size() < 3 || text[1] != '=') return Failure{bad + "expected L=S,F or L=notready"};
  const char letter = DriveLetterOf(text[0]);
  if (letter == 0) return Failure{bad + "the drive letter must be A to Z"};
  // The letter is already upper case, so "d=..." after "D=..." counts as the same drive.
  if (config.drives.count(letter))
    return Failure{bad + "drive " + letter + ": is already given"};
  const std::string value = text.substr(2);
  SimDrive drive;
  if (value == "notready") {
    drive.ready = false;
  } else {
    // Exactly PAIR, PAIR/PAIR, ...: no empty pair before, between or after.
    size_t start = 0;
    for (;;) {
      const size_t slash = std::min(value.find('/', start), value.size());
      const std::string pair = value.substr(start, slash - start);
      const size_t comma = pair.find(',');
      int64_t size = 0, free = 0;
      // The split is at the first comma, so in "1,2,3" the second number reads "2,3" and is
      // refused. A trailing slash, as in "1,2/", leaves an empty pair without a comma, refused as
      // well.
      if (comma == std::string::npos || !ParseDecimal(pair.substr(0, comma), size) ||
          !ParseDecimal(pair.substr(comma + 1), free))
        return Failure{bad + "each pair is SIZE,FREE in signed 64-bit decimals, pairs joined by /"};
      drive.answers.emplace_back(size, free);
      if (slash == value.size()) break;
      start = slash + 1;
    }
  }
  // Stored only once every pair has been read, so a refused value leaves no partial drive in the
  // map.
  config.drives[letter] = drive;
  return {};
}

// Only collects the letter and the key read. Whether the drive exists cannot be told yet, as its
// --drive or --cwd may come later on the command line; CheckAcrossOptions settles that and fills
// in the drive.
Result<void> ParseUnplug(const std::string& text, std::vector<std::pair<char, size_t>>& unplugs) {
  const std::string bad = "bad --unplug '" + Shown(text) + "': ";
  size_t read = 0;
  // A text too short or without "=" gives letter 0, which stops the condition below before substr
  // is reached. Key reads count from 1, so "D=0" is refused.
  const char letter = text.size() >= 3 && text[1] == '=' ? DriveLetterOf(text[0]) : '\0';
  if (letter == 0 || !ParseDecimal(text.substr(2), read) || read == 0)
    return Failure{bad + "expected L=N, a drive letter and a key read from 1 in decimal"};
  for (const auto& [known, at] : unplugs)
    if (known == letter) return Failure{bad + "drive " + letter + ": is already unplugged"};
  unplugs.emplace_back(letter, read);
  return {};
}

// Checks a single entry; the size of all entries together is left to CheckAcrossOptions. The first
// "=" ends the name, so "A=" and "A=B=C" both pass, while "=B" has no name.
Result<void> ParseEnvironmentEntry(const std::string& value) {
  const size_t equals = value.find('=');
  const std::string bad = "bad --env '" + Shown(value) + "': ";
  if (equals == std::string::npos) return Failure{bad + "expected NAME=VALUE"};
  if (equals == 0) return Failure{bad + "the NAME before \"=\" is empty"};
  if (value.size() > MaxEnvironmentEntry)
    return Failure{bad + std::to_string(value.size()) + " characters, at most " +
                           std::to_string(MaxEnvironmentEntry)};
  return {};
}

}  // namespace

// Turns one token into a key press or a click, or nothing when it fits no form. The forms are
// tried from the shortest on, so a lone character stands for itself before any other reading.
// Names are matched with their case: "Esc" is known, "esc" is not.
std::optional<SimKey> KeyFromToken(const std::string& token) {
  // A named key's character (0 for none) and its scan code as a real keyboard gives it.
  using hosted::KeyName;
  // Built on the first call and kept, since the function runs once for each token.
  static const std::map<std::string, std::pair<uint8_t, KeyName>> named = {
      {"Esc", {27, KeyName::Escape}}, {"Enter", {13, KeyName::Return}}, {"Tab", {9, KeyName::Tab}},
      {"Backspace", {8, KeyName::Backspace}}, {"Space", {32, KeyName::Space}},
      {"F1", {0, KeyName::F1}},   {"F2", {0, KeyName::F2}},     {"F3", {0, KeyName::F3}},
      {"F4", {0, KeyName::F4}},   {"F5", {0, KeyName::F5}},     {"F6", {0, KeyName::F6}},
      {"F7", {0, KeyName::F7}},   {"F8", {0, KeyName::F8}},     {"F9", {0, KeyName::F9}},
      {"F10", {0, KeyName::F10}}, {"F11", {0, KeyName::F11}},   {"F12", {0, KeyName::F12}},
      {"Home", {0, KeyName::Home}}, {"Up", {0, KeyName::Up}},   {"PgUp", {0, KeyName::PageUp}},
      {"Left", {0, KeyName::Left}}, {"Right", {0, KeyName::Right}}, {"End", {0, KeyName::End}},
      {"Down", {0, KeyName::Down}}, {"PgDn", {0, KeyName::PageDown}}, {"Ins", {0, KeyName::Insert}},
      {"Del", {0, KeyName::Delete}}};
  SimKey key;
  // The size counts bytes, so a character that UTF-8 writes in two or more bytes is not taken here
  // and must be given as 0xNN codes.
  if (token.size() == 1) {
    key.press = {static_cast<uint8_t>(token[0]), 0, false};
    return key;
  }
  if (token == "Break") {
    key.press = {0, 0, true};
    return key;
  }
  if (auto found = named.find(token); found != named.end()) {
    key.press = {found->second.first, hosted::PcScanCode(found->second.second), false};
    return key;
  }
  uint8_t code = 0;
  // At most four characters means one or two digits: "0x41" is character 65, "0x041" is refused. A
  // bare "0x" fails in ParseHex for want of digits.
  if (HasPrefix(token, "0x") && token.size() <= 4 && ParseHex(token.substr(2), code)) {
    key.press = {code, 0, false};
    return key;
  }
  // The uint8_t sets the upper limit: "scan:59" gives character 0 with scan code 59, while
  // "scan:256" does not fit and ends as an unknown token.
  if (HasPrefix(token, "scan:") && ParseDecimal(token.substr(5), code)) {
    key.press = {0, code, false};
    return key;
  }
  if (HasPrefix(token, "click:")) {
    const std::string at = token.substr(6);
    const size_t comma = at.find(',');
    // The signed 16-bit type caps a coordinate at 32767 but lets a minus sign through, hence the
    // separate test for negatives.
    int16_t x = -1, y = -1;
    if (comma == std::string::npos || !ParseDecimal(at.substr(0, comma), x) ||
        !ParseDecimal(at.substr(comma + 1), y) || x < 0 || y < 0)
      return std::nullopt;
    key.click = true;
    key.x = x;
    key.y = y;
    return key;
  }
  return std::nullopt;
}

// Splits at white space, so a blank can only be given as the token Space. An empty text gives an
// empty list and no failure; one bad token refuses the whole list.
Result<std::vector<SimKey>> KeysFromText(const std::string& text) {
  std::vector<SimKey> keys;
  std::stringstream tokens(text);
  std::string token;
  while (tokens >> token) {
    auto key = KeyFromToken(token);
    if (!key) return Failure{"bad key '" + Shown(token) + "' in --keys"};
    keys.push_back(*key);
  }
  return keys;
}

namespace {

// What an option's parser works on while the command line is read.
struct Parsing {
  // A reference, so the parsers write straight into the options that ParseRunnerOptions returns.
  RunnerOptions& options;
  // Held back until all options are read, then moved into the drives by CheckAcrossOptions.
  std::vector<std::pair<char, size_t>> unplugs;
  // Tells a given --cwd from the default, for which the start drive is C.
  bool cwd_given = false;
  SimConfig& config() { return options.config; }
};

// One row of the option table. ParseRunnerOptions uses the name, the repeat flag and the parser;
// RunnerUsage uses the name, the flag and the help lines.
struct RunnerOption {
  const char* name;
  bool repeats;
  std::string help;  // its lines of the help text, each ending in a line end
  // A plain function pointer takes only lambdas without captures, so whatever a parser needs or
  // changes has to come through Parsing.
  Result<void> (*parse)(const std::string& value, Parsing& parsing);
};

// Shared by the options that name an output. The option's name is passed in for the message, as a
// parser is not told which option it serves. Nothing is opened here.
Result<void> FileName(const char* option, const std::string& value, std::string& name) {
  if (value.empty()) return Failure{std::string(option) + " needs a file name"};
  name = value;
  return {};
}

// Every option of the runner, once: its name, whether it may be given again,
// its lines of the help text and its parser. --help is the one without a value.
const std::vector<RunnerOption>& RunnerOptionList() {
  // Built once, on the first call. The reference handed out stays valid until the program ends, so
  // callers may keep iterators into the list.
  static const std::vector<RunnerOption> options = {
    {"--adapter", false,
     std::string(R"(  --adapter NAME      the display hardware: )") + hosted::AdapterNames() + R"(
                      (default vga; ega = colour EGA with more than 64 KB, ega64 = 64 KB,
                      egamono = EGA on a monochrome monitor; att = AT&T 400-line hardware, which
                      detection sees as CGA; none = no adapter)
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       auto adapter = AdapterNamed(value);
       if (!adapter) return Failure{"unknown adapter '" + Shown(value) + "'"};
       p.config().adapter = *adapter;
       return {};
     }},
    {"--equipment", false,
     R"(  --equipment WORD    BIOS equipment word, 0 to 65535 in decimal or 0x and hex digits (default 0)
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       uint16_t& equipment = p.config().equipment;
       // "0x0420" and "1056" give the same word. The uint16_t enforces the range: 65536 and -1
       // both fail to parse.
       const bool parsed = HasPrefix(value, "0x") ? ParseHex(value.substr(2), equipment)
                                                  : ParseDecimal(value, equipment);
       if (!parsed)
         return Failure{"bad --equipment '" + Shown(value) + "': 0 to 65535 in decimal or 0x and hex digits"};
       return {};
     }},
    {"--drive", true,
     R"(  --drive L=S,F[/S,F]...   drive L (a letter A to Z, either case) exists; its k-th size query
                      answers S of the k-th pair and its k-th free query F of the k-th pair, the
                      last pair repeating (signed 64-bit decimals); once for each letter
  --drive L=notready  drive L exists (DOS accepts the letter) but every size and free query gives -1
)",
     [](const std::string& value, Parsing& p) { return ParseDrive(value, p.config()); }},
    {"--unplug", true,
     R"(  --unplug L=N        drive L, given by --drive or --cwd, is taken away when key read N (1, 2, ...
                      in decimal) begins: from then on DOS no longer accepts its letter
)",
     [](const std::string& value, Parsing& p) { return ParseUnplug(value, p.unplugs); }},
    {"--cwd", false,
     R"(  --cwd PATH          the current drive and its current directory at start, e.g. C:\UTIL
                      (default C:\); the directories of PATH exist; the drive exists (and
                      answers -1 unless a --drive gives it figures)
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       // The strict form: short DOS names only, and a bare root is allowed.
       if (auto checked = CheckDosPath("--cwd", value, MaxDirectoryPath, false); !checked) return checked;
       p.config().cwd = value;
       p.cwd_given = true;
       return {};
     }},
    {"--dir", true,
     R"(  --dir PATH          a directory that exists (repeatable); drive roots always exist
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       // Long names are allowed here, and so is a bare root.
       if (auto checked = CheckDosPath("--dir", value, MaxLongPath, false, true); !checked) return checked;
       p.config().dirs.push_back(value);
       return {};
     }},
    {"--file", true,
     R"(  --file PATH         a file that exists (repeatable), not named as a directory; DOS names match
                      without regard to case. --dir and --file name drives given by --drive or --cwd.
                      PATH: a drive letter, ":\" and names separated by "\". For --cwd as DOS
                      holds it: names of 1 to 8 characters with an optional "." and 1 to 3 more
                      (letters, digits, codes 128 to 255 and ! # $ % & ' ( ) - @ ^ _ ` { } ~), at
                      most )" + std::to_string(MaxDirectoryPath) +
     R"( characters in all. For --dir and --file also long names, as a
                      desktop's files have them (1 to 255 characters, not . or .., none of
                      " * ? < > | : / or codes below 32), at most )" + std::to_string(MaxLongPath) +
     R"( characters in all
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       // Long names are allowed, but unlike a directory a file must have a name after the drive.
       if (auto checked = CheckDosPath("--file", value, MaxLongPath, true, true); !checked) return checked;
       p.config().files.push_back(value);
       return {};
     }},
    {"--env", true,
     R"(  --env NAME=VALUE    an environment entry (repeatable), e.g. --env "PATH=C:\DOS;C:\UTIL"; NAME
                      is not empty, the entry at most )" + std::to_string(MaxEnvironmentEntry) +
     R"( characters, all of them together at
                      most )" + std::to_string(MaxEnvironment) +
     R"( bytes as DOS keeps them (each with a zero, and a zero after them)
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       // Only the entry by itself is checked; two entries with the same NAME are both kept, in the
       // order given.
       if (auto checked = ParseEnvironmentEntry(value); !checked) return checked;
       p.config().env.push_back(value);
       return {};
     }},
    {"--keys", false,
     R"(  --keys TOKENS       the keys pressed, in order, separated by blanks: one character stands for itself;
                      Esc Enter Tab Backspace Space; F1 to F12, Up Down Left Right Home End PgUp PgDn
                      Ins Del (keys without a character); Break (Ctrl-Break); 0xNN (character code NN,
                      one or two hex digits); scan:NN (a key without a character whose scan code is
                      NN, 0 to 255 in decimal); click:X,Y (a click at pixel X,Y of the emulated
                      mode's screen, 0 to 32767 in decimal: at the key read it is the key of the
                      drive button it hits; a click that hits none is passed over and the next
                      token is read)
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       auto keys = KeysFromText(value);
       if (!keys) return keys.Failed();
       p.config().keys = std::move(*keys);
       return {};
     }},
    {"--damage", false,
     R"(  --damage IMAGE      damage one built-in image before start: cga egavga herc att pc3270 small
)",
     [](const std::string& value, Parsing& p) -> Result<void> {
       // Assigned before it is tested. That does no harm, as the failure makes ParseRunnerOptions
       // drop the options.
       p.config().damage = BuiltInNamed(value);
       if (!p.config().damage) return Failure{"unknown image '" + Shown(value) + "' for --damage"};
       return {};
     }},
    {"--screens", false,
     R"(  --screens PREFIX    at every key read, write the screen as PREFIX-N.png, N = 1, 2, ... :
                      8-bit palette PNG at the mode's own resolution whose pixel values are the
                      colour numbers as the mode stores them, with the adapter's palette
)",
     [](const std::string& value, Parsing& p) { return FileName("--screens", value, p.options.screens_prefix); }},
    {"--sound", false,
     R"(  --sound FILE        speaker and delay events, one a line: "on HZ", "off", "delay MS"
)",
     [](const std::string& value, Parsing& p) { return FileName("--sound", value, p.options.sound_file); }},
    {"--draw-log", false,
     R"(  --draw-log FILE     every drawing call, one a line, coordinates and colour as the program passed
                      them: "line X1 Y1 X2 Y2 C", "bar X1 Y1 X2 Y2 C", "text X Y C "TEXT""
                      (in TEXT, \" \\ and \xNN for codes outside 32 to 126)
)",
     [](const std::string& value, Parsing& p) { return FileName("--draw-log", value, p.options.draw_log); }},
    {"--dos-log", false,
     R"(  --dos-log FILE      drive and directory services, one a line: "size D -> N", "free D -> N",
                      "chdir TEXT -> RESULT", "getdir -> TEXT" (D is the drive byte in decimal)
)",
     [](const std::string& value, Parsing& p) { return FileName("--dos-log", value, p.options.dos_log); }},
    {"--timeline", false,
     R"(  --timeline FILE     all of these and the key reads, one a line, in the order they happened:
                      "draw " and a --draw-log line; "dos " and a --dos-log line; "sound on HZ
                      DIVISOR" (the divisor written to the timer), "sound off", "sound delay MS";
                      "key read N" (the program reads a key; screen N is the one it shows), then
                      "key press CHAR SCAN" (codes in decimal), "key break", "key click X,Y -> CHAR",
                      "key click X,Y missed", or "key ran out"
)",
     [](const std::string& value, Parsing& p) { return FileName("--timeline", value, p.options.timeline); }},
  };
  return options;
}

}  // namespace

// Puts the help text together from the table, so an option's lines and its repeat rule are stated
// in one place. Only --help is written out here, as it has no row of its own.
std::string RunnerUsage() {
  std::string text = "usage: volgauge-sim [OPTION]... [-- PROGRAM-ARGUMENT...]\n"
                     "Runs the program on a simulated PC and writes what a person would have seen and heard.\n";
  std::vector<std::string> repeating;
  for (const RunnerOption& option : RunnerOptionList())
    if (option.repeats) repeating.push_back(option.name);
  text += "Each option but ";
  // Joins the names with commas and a final "and": "--drive, --unplug, --dir, --file and --env".
  for (size_t i = 0; i < repeating.size(); ++i)
    text += (i == 0 ? "" : i + 1 == repeating.size() ? " and " : ", ") + repeating[i];
  text += " may be given once.\n";
  for (const RunnerOption& option : RunnerOptionList()) text += option.help;
  text += "  --help              this text\n"
          "PROGRAM-ARGUMENTs: the program's command line, at most " + std::to_string(hosted::MaxCommandTail) +
          " characters when joined by blanks.\n";
  text += R"(stdout: the program's console text, exactly as written
stderr: last line "exit=CODE drive=L dir=PATH": exit code, current drive and its directory at the end
exit status: the program's exit code; 3 (with a message) when the keys run out at a key read;
             2 with a one-line message for a bad argument (before the program starts), or for an
             output file that cannot be written (each is opened before the run; a write that
             fails later, a full disk too, names the file)
)";
  return text;
}

namespace {

// What spans options, once all of them are read: the command line's and the
// environment's sizes, the drives that --unplug, --dir and --file name, and a
// file that is also a directory.
Result<void> CheckAcrossOptions(Parsing& p) {
  SimConfig& config = p.config();
  size_t tail = 0;
  // Each argument costs one blank and its length, the first one too: "/a" and "C:" come to 3 + 3 =
  // 6.
  for (const auto& argument : config.program_arguments) tail += 1 + argument.size();
  if (tail > hosted::MaxCommandTail)
    return Failure{"the program's command line is " + std::to_string(tail) + " characters, DOS allows " +
                   std::to_string(hosted::MaxCommandTail)};
  size_t environment = 1;  // the block ends with an empty entry
  // Each entry is counted with its closing zero: "A=1" and "B=22" come to 1 + 4 + 5 = 10 bytes.
  for (const auto& entry : config.env) environment += entry.size() + 1;
  if (environment > MaxEnvironment)
    return Failure{"the environment is " + std::to_string(environment) + " bytes, DOS allows " +
                   std::to_string(MaxEnvironment)};
  // The first character is known to be a letter, since CheckDosPath has passed a given --cwd. The
  // start drive counts as existing even without a --drive of its own.
  const char start_drive = p.cwd_given ? DriveLetterOf(config.cwd[0]) : 'C';
  auto drive_known = [&](char letter) {
    return letter == start_drive || config.drives.count(letter) != 0;
  };
  for (const auto& [letter, read] : p.unplugs) {
    if (!drive_known(letter))
      return Failure{std::string("bad --unplug: drive ") + letter + ": is not given by --drive or --cwd"};
    // The start drive may have no entry yet, and then the subscript makes one: "--cwd D:\X
    // --unplug D=3" creates drive D with no answers and gone_at_read 3. The check above must come
    // first, or an unknown letter would become a drive.
    config.drives[letter].gone_at_read = read;
  }
  // Every directory the PC holds, in upper case: a file may not be one of them.
  std::set<std::string> directories;
  auto add_with_parents = [&](std::string path) {
    path = UpperCased(std::move(path));
    // Walks up from the path to its parents: "C:\UTIL\BIN" enters itself, then "C:\UTIL", and
    // stops at the root, which is never entered. A path already in the set was entered along with
    // its parents, so the walk can end there.
    for (size_t end = path.size(); end > 3; end = path.rfind('\\', end - 1))
      if (!directories.insert(path.substr(0, end)).second) break;
  };
  // The two lists are reached by pointer, which saves copying them, and the option's name goes
  // along for the message.
  for (const auto& [option, paths] :
       {std::pair<const char*, const std::vector<std::string>*>{"--dir", &config.dirs},
        {"--file", &config.files}}) {
    for (const auto& path : *paths) {
      if (!drive_known(DriveLetterOf(path[0])))
        return Failure{std::string("bad ") + option + " '" + Shown(path) + "': drive " +
                       DriveLetterOf(path[0]) + ": is not given by --drive or --cwd"};
      // A file directly under the root has its last backslash at index 2, so max keeps the three
      // characters of "C:\". For "C:\UTIL\A.TXT" the parent is "C:\UTIL".
      const std::string parent = path.substr(0, std::max<size_t>(path.rfind('\\'), 3));
      // A file makes its parent directories exist, but does not enter itself. The option is a C
      // string, so one side is made a std::string to compare the text and not the pointers.
      add_with_parents(option == std::string("--dir") ? path : parent);
    }
  }
  add_with_parents(config.cwd);
  // Needs the finished set, hence a loop of its own: with "--file C:\A --file C:\A\B" only the
  // second path shows that C:\A is a directory. Upper-casing makes the match ignore case, as the
  // set is in upper case.
  for (const auto& path : config.files) {
    if (directories.count(UpperCased(path)))
      return Failure{"bad --file '" + Shown(path) + "': a directory of that name exists"};
  }
  return {};
}

}  // namespace

// Walks the arguments in pairs of name and value, up to the end or to "--". A failure from a
// parser is passed on as it is.
Result<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args) {
  RunnerOptions options;
  Parsing parsing{options, {}, false};
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--") {
      // Everything after "--" goes to the program unread, even what looks like an option. With
      // "--" as the last argument the list is empty.
      options.config.program_arguments.assign(args.begin() + static_cast<ptrdiff_t>(i) + 1, args.end());
      break;
    }
    // Does not end the parse: later options are still read and checked, so a bad one after --help
    // still fails. It bypasses the check for repeats and may be given again.
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    const auto& list = RunnerOptionList();
    const auto option = std::find_if(list.begin(), list.end(),
                                     [&](const RunnerOption& o) { return name == o.name; });
    if (option == list.end()) return Failure{"unknown option '" + Shown(name) + "'"};
    // The name is entered in the set either way; a second sighting is a fault only where the table
    // forbids repeats.
    if (!seen.insert(name).second && !option->repeats) return Failure{name + " given twice"};
    // Must precede the step to the next argument below, which would otherwise index past the end.
    if (i + 1 >= args.size()) return Failure{"missing value after " + name};
    // The increment consumes the value, whatever it looks like: in "--keys --help" the text
    // "--help" is the value, and is then refused as a key.
    if (auto parsed = option->parse(args[++i], parsing); !parsed) return parsed.Failed();
  }
  // Runs last because it relies on every path and drive having passed its own parser, and on the
  // complete set of drives.
  if (auto checked = CheckAcrossOptions(parsing); !checked) return checked.Failed();
  return options;
}

}  // namespace sim
