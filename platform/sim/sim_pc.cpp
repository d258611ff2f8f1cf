// The simulated PC behind machine.h: one instance, reset for every run.
#include "platform/sim/sim_pc.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "app/program_entry.h"
#include "platform/built_in_images.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/graphics.h"
#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/short_text.h"

namespace sim {
namespace {

struct ProgramExit {
  int code;
};
struct KeysRanOut {};

using hosted::ToShort;
using hosted::UpperCased;
using hosted::ToStd;

// A path as DOS keeps it: upper case, "X:\A\B" (the root is "X:\").
std::string Canonical(char drive, const std::vector<std::string>& parts) {
  std::string path{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "\\" : "") + parts[i];
  return path;
}

struct DriveState {
  SimDrive config;
  size_t size_queries = 0;
  size_t free_queries = 0;
  std::vector<std::string> current;  // directory parts below the root
};

struct Pc {
  SimConfig config;
  SimRecord record;
  std::map<char, DriveState> drives;
  std::set<std::string> dirs;
  std::set<std::string> files;
  char current_drive = 'C';
  std::deque<SimKey> keys;
  std::optional<Screen> screen;  // while graphics mode is on
  SimOutput output;
  size_t key_reads = 0;
};

Pc* pc = nullptr;

Pc& The() { return *pc; }

// Splits a DOS path into drive and parts, relative to that drive's current
// directory; nullopt when the drive does not exist or DOS refuses the path.
std::optional<std::pair<char, std::vector<std::string>>> Resolve(const std::string& raw) {
  DosPath parsed;
  if (!ParseDosPath(raw.data(), raw.size(), parsed)) return std::nullopt;
  const char drive = parsed.drive != 0 ? parsed.drive : The().current_drive;
  auto found = The().drives.find(drive);
  if (found == The().drives.end()) return std::nullopt;
  std::vector<std::string> parts;
  if (!parsed.from_root) parts = found->second.current;
  for (uint8_t i = 0; i < parsed.count; ++i) {
    const DosPathName& name = parsed.names[i];
    if (name.up) {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(UpperCased(raw.substr(name.start, name.length)));
    }
  }
  return std::make_pair(drive, parts);
}

void AddDirectoryWithParents(const std::string& path) {
  if (auto resolved = Resolve(path)) {
    auto parts = resolved->second;
    while (!parts.empty()) {
      The().dirs.insert(Canonical(resolved->first, parts));
      parts.pop_back();
    }
  }
}

DriveState* DriveFor(uint8_t drive) {
  const char letter = hosted::DriveLetter(drive, The().current_drive);
  if (letter == 0) return nullptr;
  auto found = The().drives.find(letter);
  return found == The().drives.end() ? nullptr : &found->second;
}

// The k-th size (or free) query of a drive answers from its k-th pair.
int64_t Answer(uint8_t drive, bool size) {
  DriveState* state = DriveFor(drive);
  if (state == nullptr || !state->config.ready || state->config.answers.empty()) return -1;
  size_t& queries = size ? state->size_queries : state->free_queries;
  const auto& answers = state->config.answers;
  const auto& pair = answers[std::min(queries, answers.size() - 1)];
  ++queries;
  return size ? pair.first : pair.second;
}

// One event of a kind: kept, handed on or dropped, as the run's output says.
void Record(const SimSink<std::string>& sink, std::vector<std::string>& kept, std::string line) {
  if (sink.drop) return;
  if (sink.to)
    sink.to(line);
  else
    kept.push_back(std::move(line));
}

// Whether an event of this kind is wanted at all, in its own log or the timeline.
bool Wanted(const SimSink<std::string>& sink) {
  return !sink.drop || !The().output.timeline.drop;
}

void RecordEvent(const SimSink<std::string>& sink, std::vector<std::string>& kept,
                 const std::string& timeline_kind, std::string line) {
  Record(The().output.timeline, The().record.timeline, timeline_kind + " " + line);
  Record(sink, kept, std::move(line));
}

void RecordKeyEvent(const std::string& line) {
  Record(The().output.timeline, The().record.timeline, "key " + line);
}

std::string EscapedText(const ShortString& text) {
  std::string out;
  for (uint8_t i = 0; i < text.length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

BuiltInImage ImageOf(BuiltIn image) {
  switch (image) {
    case BuiltIn::Cga: return BuiltInImage::CgaDriver;
    case BuiltIn::EgaVga: return BuiltInImage::EgaVgaDriver;
    case BuiltIn::Herc: return BuiltInImage::HercDriver;
    case BuiltIn::Att: return BuiltInImage::AttDriver;
    case BuiltIn::Pc3270: return BuiltInImage::Pc3270Driver;
    case BuiltIn::Small: return BuiltInImage::SmallFont;
  }
  return BuiltInImage::CgaDriver;
}

// For the length of a run, the program registers a copy of a built-in image
// with one byte flipped.
class DamagedImage {
 public:
  explicit DamagedImage(std::optional<BuiltIn> image) {
    if (!image) return;
    image_ = ImageOf(*image);
    const uint8_t* bytes = BuiltInImageBytes(image_);
    copy_.assign(bytes, bytes + BuiltInImageSize(image_));
    copy_[ByteUnderChecksum] ^= 0xFF;
    SubstituteBuiltInImage(image_, copy_.data());
  }
  ~DamagedImage() {
    if (!copy_.empty()) SubstituteBuiltInImage(image_, nullptr);
  }
  DamagedImage(const DamagedImage&) = delete;
  DamagedImage& operator=(const DamagedImage&) = delete;

 private:
  BuiltInImage image_ = BuiltInImage::CgaDriver;
  std::vector<uint8_t> copy_;
};

void SetUp(Pc& machine, const SimConfig& config) {
  machine.config = config;
  for (const auto& [letter, drive] : config.drives) machine.drives[letter].config = drive;
  const std::string cwd = UpperCased(config.cwd);
  machine.current_drive = cwd.size() >= 2 && cwd[1] == ':' ? cwd[0] : 'C';
  // The start drive exists; without answers of its own it cannot be read.
  if (!machine.drives.count(machine.current_drive))
    machine.drives[machine.current_drive].config.ready = false;
  for (const auto& dir : config.dirs) AddDirectoryWithParents(dir);
  AddDirectoryWithParents(cwd);
  for (const auto& file : config.files) {
    if (auto resolved = Resolve(file)) {
      machine.files.insert(Canonical(resolved->first, resolved->second));
      auto parent = resolved->second;
      if (!parent.empty()) parent.pop_back();
      if (!parent.empty()) AddDirectoryWithParents(Canonical(resolved->first, parent));
    }
  }
  if (auto resolved = Resolve(cwd)) machine.drives[resolved->first].current = resolved->second;
  machine.keys.assign(config.keys.begin(), config.keys.end());
}

}  // namespace

std::optional<BuiltIn> BuiltInNamed(const std::string& name) {
  static const std::map<std::string, BuiltIn> names = {
      {"cga", BuiltIn::Cga},       {"egavga", BuiltIn::EgaVga}, {"herc", BuiltIn::Herc},
      {"att", BuiltIn::Att},       {"pc3270", BuiltIn::Pc3270}, {"small", BuiltIn::Small}};
  auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

SimRecord RunOnSim(const SimConfig& config, const SimOutput& output) {
  return RunOnSim(config, [] { VolGaugeMain(); }, output);
}

SimRecord RunOnSim(const SimConfig& config, const std::function<void()>& routine,
                   const SimOutput& output) {
  Pc machine;
  pc = &machine;
  machine.output = output;
  SetUp(machine, config);
  {
    DamagedImage damage(config.damage);
    try {
      StartPlatform();
      ResetGraphicsState();
      routine();
    } catch (const ProgramExit& exit) {
      machine.record.exit_code = exit.code;
    } catch (const KeysRanOut&) {
      machine.record.keys_ran_out = true;
      machine.record.exit_code = 3;
    }
  }
  if (machine.screen) machine.record.last_graphics = machine.screen;
  machine.record.key_reads = machine.key_reads;
  machine.record.final_drive = machine.current_drive;
  machine.record.final_dir = Canonical(machine.current_drive,
                                       machine.drives[machine.current_drive].current);
  pc = nullptr;
  return std::move(machine.record);
}

}  // namespace sim

using namespace sim;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() { return hosted::HardwareOf(The().config.adapter); }

bool MachineEnterGraphics(const VideoMode& mode) {
  Screen screen;
  screen.layout = mode.layout;
  screen.width = mode.width;
  screen.height = mode.height;
  screen.pixels.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  The().screen = std::move(screen);
  return true;
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  Screen& screen = *The().screen;
  std::fill_n(screen.pixels.begin() + static_cast<ptrdiff_t>(y) * screen.width + x1, x2 - x1 + 1,
              colour);
}

void MachineLeaveGraphics() {
  The().record.last_graphics = The().screen;
  The().record.graphics_left = true;
  The().screen.reset();
}

void MachineNoteDrawCall(const DrawCall& call) {
  if (!Wanted(The().output.draws)) return;
  std::string line;
  switch (call.kind) {
    case DrawKind::Line:
    case DrawKind::Bar:
      line = (call.kind == DrawKind::Line ? "line " : "bar ") + std::to_string(call.x1) + " " +
             std::to_string(call.y1) + " " + std::to_string(call.x2) + " " +
             std::to_string(call.y2) + " " + std::to_string(call.colour);
      break;
    case DrawKind::Text:
      line = "text " + std::to_string(call.x1) + " " + std::to_string(call.y1) + " " +
             std::to_string(call.colour) + " \"" + EscapedText(*call.text) + "\"";
      break;
  }
  RecordEvent(The().output.draws, The().record.draws, "draw", std::move(line));
}

void MachineNoteDosCall(const DosCall& call) {
  if (!Wanted(The().output.dos)) return;
  std::string line;
  switch (call.service) {
    case DosService::DiskSize:
      line = "size " + std::to_string(call.drive) + " -> " + std::to_string(call.result);
      break;
    case DosService::DiskFree:
      line = "free " + std::to_string(call.drive) + " -> " + std::to_string(call.result);
      break;
    case DosService::ChangeDirectory:
      line = "chdir " + ToStd(*call.text) + " -> " + std::to_string(call.result);
      break;
    case DosService::CurrentDirectory:
      line = "getdir -> " + ToStd(*call.text);
      break;
  }
  RecordEvent(The().output.dos, The().record.dos, "dos", std::move(line));
}

int64_t MachineDiskSize(uint8_t drive) { return Answer(drive, true); }
int64_t MachineDiskFree(uint8_t drive) { return Answer(drive, false); }

void MachineSelectDrive(uint8_t drive0) {
  const char letter = static_cast<char>('A' + drive0);
  if (drive0 < 26 && The().drives.count(letter)) The().current_drive = letter;
}

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(The().current_drive - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  DriveState* state = DriveFor(drive);
  if (state == nullptr) return ShortString{};
  return ToShort(Canonical('X', state->current).substr(3));
}

int16_t MachineChangeDirectory(const ShortString& path) {
  constexpr int16_t PathNotFound = 3;
  auto resolved = Resolve(ToStd(path));
  if (!resolved) return PathNotFound;
  const auto& [drive, parts] = *resolved;
  if (!parts.empty() && !The().dirs.count(Canonical(drive, parts))) return PathNotFound;
  The().drives[drive].current = parts;
  return 0;
}

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  constexpr int16_t FileNotFound = 2;
  constexpr uint16_t Archive = 0x20;
  auto resolved = Resolve(ToStd(path));
  if (!resolved || resolved->second.empty()) return FileNotFound;
  const std::string canonical = Canonical(resolved->first, resolved->second);
  if (The().dirs.count(canonical)) {
    attributes = AttributeDirectory;
    return 0;
  }
  if (The().files.count(canonical)) {
    attributes = Archive;
    return 0;
  }
  return FileNotFound;
}

ShortString MachineCommandTail() { return ToShort(hosted::CommandTail(The().config.program_arguments)); }

bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  const auto& env = The().config.env;
  if (index >= env.size()) return false;
  entry = ToShort(env[index]);
  return true;
}

void MachineNoteKeyRead() {
  Pc& machine = The();
  ++machine.key_reads;
  std::erase_if(machine.drives, [&](const auto& drive) {
    return drive.second.config.gone_at_read == machine.key_reads;
  });
  RecordKeyEvent("read " + std::to_string(machine.key_reads));
  const SimSink<Screen>& sink = machine.output.screens;
  if (!machine.screen || sink.drop) return;
  if (sink.to)
    sink.to(*machine.screen);
  else
    machine.record.screens.push_back(*machine.screen);
}

namespace {
std::optional<uint8_t> HotspotKeyAt(int x, int y) {
  for (const SimHotspot& s : The().record.hotspots)
    if (x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return s.key;
  return std::nullopt;
}
}  // namespace

KeyPress MachineWaitKey() {
  auto& keys = The().keys;
  for (;;) {
    if (keys.empty()) {
      RecordKeyEvent("ran out");
      throw KeysRanOut{};
    }
    const SimKey key = keys.front();
    keys.pop_front();
    if (key.click) {
      const std::string click = "click " + std::to_string(key.x) + "," + std::to_string(key.y);
      const auto hit = HotspotKeyAt(key.x, key.y);
      if (!hit) {
        RecordKeyEvent(click + " missed");  // beside every button: nothing happens, read on
        continue;
      }
      RecordKeyEvent(click + " -> " + std::to_string(*hit));
      return KeyPress{*hit, 0, false};  // as the desktop's click gives it
    }
    if (key.press.ctrl_break)
      RecordKeyEvent("break");
    else
      RecordKeyEvent("press " + std::to_string(key.press.character) + " " +
                     std::to_string(key.press.scan_code));
    return key.press;
  }
}

bool MachineBreakPending() { return false; }

void MachineSpeakerOn(uint16_t frequency_hz, uint16_t divisor) {
  const SimSink<std::string>& sink = The().output.sound;
  if (!Wanted(sink)) return;
  const std::string line = "on " + std::to_string(frequency_hz);
  Record(The().output.timeline, The().record.timeline,
         "sound " + line + " " + std::to_string(divisor));
  Record(sink, The().record.sound, line);
}

void MachineSpeakerOff() {
  if (Wanted(The().output.sound))
    RecordEvent(The().output.sound, The().record.sound, "sound", "off");
}

void MachineDelay(uint16_t ms) {
  if (Wanted(The().output.sound))
    RecordEvent(The().output.sound, The().record.sound, "sound", "delay " + std::to_string(ms));
}

// The simulated drives change only at key reads (--unplug), not at a pass.
void MachineBeginPass() {}

void MachineForgetHotspots() { The().record.hotspots.clear(); }

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  auto& spots = The().record.hotspots;
  std::erase_if(spots, [key](const SimHotspot& s) { return s.key == key; });
  spots.push_back({left, top, right, bottom, key});
}

void MachineNotePassShown(const PassShown& pass) { The().record.passes.push_back(pass); }

void MachineStart() {}

void MachineConsoleWrite(const ShortString& text) { The().record.console += ToStd(text); }

uint16_t MachineEquipmentWord() { return The().config.equipment; }

void MachineExit(uint8_t exit_code) { throw ProgramExit{exit_code}; }
