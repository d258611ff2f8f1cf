// The simulated PC behind machine.h: one instance, reset for every run. Its
// drives and files are sim_files.h, what it records sim_recording.h.
#include "platform/sim/sim_pc.h"

#include <algorithm>
#include <deque>

#include "app/program_entry.h"
#include "platform/built_in_images.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/short_text.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_recording.h"

namespace sim {
namespace {

// Carries the program's exit code from MachineExit up to RunOnSim, so that the simulated program
// can end without ending the process that hosts it.
struct ProgramExit {
  int code;
};
// Thrown by MachineWaitKey when no entry is left, which ends a program that would otherwise wait
// for ever.
struct KeysRanOut {};

using hosted::ToShort;
using hosted::ToStd;

// The state of one run. The recorder refers to this object's own record and to the caller's
// output, so the machine must stay where it is and the output must outlive the run.
struct RunningMachine {
  RunningMachine(const SimConfig& given, const SimOutput& output)
      : config(given), files(given), keys(given.keys.begin(), given.keys.end()),
        recorder(output, record) {}
  SimConfig config;
  SimRecord record;
  SimFiles files;
  std::deque<SimKey> keys;
  std::optional<Screen> screen;  // while graphics mode is on
  SimRecorder recorder;
  size_t key_reads = 0;
};

// The machine.h functions take no context and find their PC here. It is set by RunOnSim for the
// length of a run, so those functions may be called only inside one, and two runs must not
// overlap.
RunningMachine* running_machine = nullptr;

RunningMachine& Running() { return *running_machine; }

// For the length of a run, the program registers a copy of a built-in image
// with one byte flipped.
class DamagedImage {
 public:
  // Without an image copy_ stays empty, which tells the destructor that there is nothing to undo.
  explicit DamagedImage(std::optional<BuiltInImage> image) {
    if (!image) return;
    image_ = *image;
    const uint8_t* bytes = BuiltInImageBytes(image_);
    copy_.assign(bytes, bytes + BuiltInImageSize(image_));
    // Inverting all eight bits makes the byte differ whatever it was: 0x3C becomes 0xC3.
    copy_[ByteUnderChecksum] ^= 0xFF;
    // Only a pointer is handed over, so copy_ must neither grow nor go away while it is
    // registered; this is also why the class cannot be copied.
    SubstituteBuiltInImage(image_, copy_.data());
  }
  ~DamagedImage() {
    // Runs before the members are destroyed, so the pointer is withdrawn while copy_ still exists.
    if (!copy_.empty()) SubstituteBuiltInImage(image_, nullptr);
  }
  DamagedImage(const DamagedImage&) = delete;
  DamagedImage& operator=(const DamagedImage&) = delete;

 private:
  BuiltInImage image_ = BuiltInImage::CgaDriver;
  std::vector<uint8_t> copy_;
};

}  // namespace

std::optional<BuiltInImage> BuiltInNamed(const std::string& name) {
  static const std::map<std::string, BuiltInImage> names = {
      {"cga", BuiltInImage::CgaDriver},   {"egavga", BuiltInImage::EgaVgaDriver},
      {"herc", BuiltInImage::HercDriver}, {"att", BuiltInImage::AttDriver},
      {"pc3270", BuiltInImage::Pc3270Driver}, {"small", BuiltInImage::SmallFontFile}};
  auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

SimRecord RunOnSim(const SimConfig& config, const SimOutput& output) {
  return RunOnSim(config, [] { VolGaugeMain(); }, output);
}

SimRecord RunOnSim(const SimConfig& config, const std::function<void()>& routine,
                   const SimOutput& output) {
  RunningMachine machine(config, output);
  // Set before the platform starts, since anything from here on may call into machine.h.
  running_machine = &machine;
  {
    // The inner block ends the damage on a normal return as well as after a caught exception, so
    // the next run starts with the image restored.
    DamagedImage damage(config.damage);
    try {
      StartPlatform();
      ResetGraphicsState();
      routine();
    } catch (const ProgramExit& exit) {
      machine.record.exit_code = exit.code;
    } catch (const KeysRanOut&) {
      machine.record.keys_ran_out = true;
      // A program may itself exit with 3; keys_ran_out tells the two apart.
      machine.record.exit_code = 3;
    }
  }
  // Graphics still on at the end take the place of a screen kept by an earlier
  // MachineLeaveGraphics.
  if (machine.screen) machine.record.last_graphics = machine.screen;
  machine.record.key_reads = machine.key_reads;
  machine.record.final_drive = machine.files.CurrentDrive();
  machine.record.final_dir = machine.files.CurrentPath();
  running_machine = nullptr;
  // The final drive and directory are read from the machine above, before it goes out of scope;
  // the record is moved out to spare copying its screens and logs.
  return std::move(machine.record);
}

}  // namespace sim

using namespace sim;

// ---- machine.h ----------------------------------------------------------------

DisplayHardware MachineDisplayHardware() { return hosted::HardwareOf(Running().config.adapter); }

bool MachineEnterGraphics(const VideoMode& mode) {
  Screen screen;
  screen.layout = mode.layout;
  screen.width = mode.width;
  screen.height = mode.height;
  // One byte per pixel, row after row, all colour 0; entering graphics again starts from a blank
  // screen.
  screen.pixels.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  Running().screen = std::move(screen);
  return true;
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  Screen& screen = *Running().screen;
  // Both ends are painted: on a screen 640 wide, y = 2 with x1 = 3 and x2 = 5 fills the three
  // bytes from 1283. Graphics must be on and the span within the screen, as nothing is clipped
  // here.
  std::fill_n(screen.pixels.begin() + static_cast<ptrdiff_t>(y) * screen.width + x1, x2 - x1 + 1,
              colour);
}

bool MachineTakesRowBits() { return Running().config.text_as_row_bits; }
void MachineWriteRowBits(int16_t y, int16_t x, const uint8_t* bits, uint16_t count, uint8_t colour) {
  Screen& screen = *Running().screen;
  // The highest bit of each byte is its leftmost pixel: i = 10 tests 0x20 in bits[1] and paints x
  // + 10. Clear bits leave the pixel as it was, so text keeps its background.
  for (int i = 0; i < 8 * count; ++i)
    if (bits[i / 8] & (0x80 >> (i % 8)))
      screen.pixels[static_cast<size_t>(y) * screen.width + x + i] = colour;
}
void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  WriteRowsBySpans(top, bottom, x1, x2, colour);
}

void MachineLeaveGraphics() {
  // The screen is copied to the record before reset() discards it.
  Running().record.last_graphics = Running().screen;
  Running().record.graphics_left = true;
  Running().screen.reset();
}

void MachineNoteDrawCall(const DrawCall& call) { Running().recorder.DrawCall(call); }

void MachineNoteDosCall(const DosCall& call) { Running().recorder.DosCall(call); }

// Each call uses up one of the drive's answers, so asking twice may give two different sizes.
int64_t MachineDiskSize(uint8_t drive) { return Running().files.Answer(drive, true); }
int64_t MachineDiskFree(uint8_t drive) { return Running().files.Answer(drive, false); }

void MachineSelectDrive(uint8_t drive0) { Running().files.SelectDrive(drive0); }

uint8_t MachineCurrentDrive() { return static_cast<uint8_t>(Running().files.CurrentDrive() - 'A'); }

ShortString MachineCurrentDirectory(uint8_t drive) {
  // A drive that does not exist reads like one at its root: both give an empty string.
  return ToShort(Running().files.CurrentDirectory(drive).value_or(""));
}

int16_t MachineChangeDirectory(const ShortString& path) { return Running().files.ChangeDirectory(ToStd(path)); }

int16_t MachineFileAttributes(const ShortString& path, uint16_t& attributes) {
  return Running().files.FileAttributes(ToStd(path), attributes);
}

ShortString MachineCommandTail() { return ToShort(hosted::CommandTail(Running().config.program_arguments)); }

// Entries count from 0; false marks the end of the list and leaves `entry` untouched.
bool MachineEnvironmentEntry(uint16_t index, ShortString& entry) {
  const auto& env = Running().config.env;
  if (index >= env.size()) return false;
  entry = ToShort(env[index]);
  return true;
}

void MachineNoteKeyRead() {
  RunningMachine& machine = Running();
  // Counted first, so that the first read is number 1 for the drives' gone_at_read and for the
  // timeline. MachineWaitKey does not count, so clicks that miss do not add reads.
  ++machine.key_reads;
  machine.files.TakeAwayAt(machine.key_reads);
  machine.recorder.Key("read " + std::to_string(machine.key_reads));
  if (machine.screen) machine.recorder.KeyReadScreen(*machine.screen);
}

namespace {
std::optional<uint8_t> HotspotKeyAt(int x, int y) {
  // The edges belong to the square, and where squares overlap the one earliest in the list wins.
  for (const SimHotspot& s : Running().record.hotspots)
    if (x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return s.key;
  return std::nullopt;
}
}  // namespace

KeyPress MachineWaitKey() {
  auto& keys = Running().keys;
  for (;;) {
    if (keys.empty()) {
      Running().recorder.Key("ran out");
      throw KeysRanOut{};
    }
    // Copied, because pop_front destroys the entry that front() refers to.
    const SimKey key = keys.front();
    keys.pop_front();
    if (key.click) {
      const std::string click = "click " + std::to_string(key.x) + "," + std::to_string(key.y);
      const auto hit = HotspotKeyAt(key.x, key.y);
      if (!hit) {
        Running().recorder.Key(click + " missed");  // beside every button: nothing happens, read on
        continue;
      }
      Running().recorder.Key(click + " -> " + std::to_string(*hit));
      return KeyPress{*hit, 0, false};  // as the desktop's click gives it
    }
    if (key.press.ctrl_break)
      Running().recorder.Key("break");
    else
      Running().recorder.Key("press " + std::to_string(key.press.character) + " " +
                     std::to_string(key.press.scan_code));
    return key.press;
  }
}

// A break reaches the program only as an entry of the key list, through MachineWaitKey.
bool MachineBreakPending() { return false; }

void MachineSpeakerOn(uint16_t frequency_hz, uint16_t divisor) {
  Running().recorder.SpeakerOn(frequency_hz, divisor);
}

void MachineSpeakerOff() { Running().recorder.SpeakerOff(); }

void MachineDelay(uint16_t ms) { Running().recorder.Delay(ms); }

// The simulated drives change only at key reads (--unplug), not at a pass.
void MachineBeginPass() {}

void MachineForgetHotspots() { Running().record.hotspots.clear(); }

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  auto& spots = Running().record.hotspots;
  // A key has at most one square: declaring it again replaces the old one and moves it to the end
  // of the list.
  std::erase_if(spots, [key](const SimHotspot& s) { return s.key == key; });
  spots.push_back({left, top, right, bottom, key});
}

void MachineNotePassShown(const PassShown& pass) { Running().record.passes.push_back(pass); }

void MachineStart() {}

void MachineConsoleWrite(const ShortString& text) { Running().record.console += ToStd(text); }

uint16_t MachineEquipmentWord() { return Running().config.equipment; }

// Does not return: the exception unwinds the program's calls up to RunOnSim, so no code between
// may swallow it.
void MachineExit(uint8_t exit_code) { throw ProgramExit{exit_code}; }
