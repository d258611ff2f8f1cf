#pragma once
// A simulated PC: the machine under the unchanged program for tests and for
// the volgauge-sim runner. Describe the PC with SimConfig, run the program with
// RunOnSim and read what a person would have seen and heard in SimRecord.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/hosted/adapters.h"
#include "platform/machine.h"

namespace sim {

// The adapters of the shared table (platform/hosted/adapters.h).
using hosted::Adapter;
using hosted::AdapterNamed;

// The built-in image that --damage names: cga, egavga, herc, att, pc3270 or small.
std::optional<BuiltInImage> BuiltInNamed(const std::string& name);

struct SimDrive {
  bool ready = true;
  // From this key read on (1 = the first) DOS no longer accepts the letter: the
  // drive was taken away while the program waited. 0: it stays.
  size_t gone_at_read = 0;
  // The k-th size and free queries answer the k-th pair; the last one repeats.
  std::vector<std::pair<int64_t, int64_t>> answers;
};

// One entry of the keys pressed: a key, or a click on the screen. At the key
// read a click becomes the key of the hotspot it hits; one that hits none is
// passed over and the next entry is read.
struct SimKey {
  KeyPress press;
  bool click = false;
  int x = 0, y = 0;  // click only: screen pixel of the emulated mode
};

struct SimConfig {
  Adapter adapter = Adapter::Vga;
  uint16_t equipment = 0;
  std::map<char, SimDrive> drives;  // 'A' to 'Z'
  std::string cwd = "C:\\";
  std::vector<std::string> dirs;
  std::vector<std::string> files;
  std::vector<std::string> env;  // "NAME=value"
  std::vector<SimKey> keys;
  std::optional<BuiltInImage> damage;
  std::vector<std::string> program_arguments;
  // Text comes as row bits, as VOLGAUGE.COM takes it (for tests of that path).
  bool text_as_row_bits = false;
};

struct Screen {
  VideoLayout layout = VideoLayout::Vga640x480;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // colour numbers as the mode stores them

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A square of the screen where a click types `key`, as the program declared it.
struct SimHotspot {
  int left = 0, top = 0, right = 0, bottom = 0;
  uint8_t key = 0;
};

struct SimRecord {
  int exit_code = 0;
  bool keys_ran_out = false;
  size_t key_reads = 0;             // how often the program began to read a key
  std::string console;              // exactly as written
  std::vector<Screen> screens;      // one at every key read
  std::optional<Screen> last_graphics;  // the screen as graphics mode was left (or is now)
  bool graphics_left = false;       // the program gave the display back to text mode
  std::vector<std::string> sound;   // "on HZ", "off", "delay MS"
  std::vector<std::string> draws;   // "line ...", "bar ...", "text ..."
  std::vector<std::string> dos;     // "size D -> N", "free D -> N", "chdir ...", "getdir -> ..."
  std::vector<std::string> timeline;  // all of the above and the key reads, in order (see RunnerUsage)
  std::vector<SimHotspot> hotspots;  // those declared since the last pass began
  std::vector<PassShown> passes;     // what each pass showed, in order
  char final_drive = 'C';
  std::string final_dir;            // "C:\UTIL"
};

// What becomes of one kind of event: kept in SimRecord (the default), handed to
// `to` as it happens and not kept, or dropped unformatted.
template <typename Event>
struct SimSink {
  std::function<void(const Event&)> to;
  bool drop = false;
};

// Where a run's screens and logs go. A runner that writes files hands each on
// as it happens, so that its memory does not grow with the number of passes.
struct SimOutput {
  SimSink<Screen> screens;  // the screen at every key read, in order
  SimSink<std::string> sound, draws, dos, timeline;
};

// Runs the whole program once on a fresh PC. Never throws for bad programs:
// the record tells how it ended.
SimRecord RunOnSim(const SimConfig& config, const SimOutput& output = {});
// Runs `routine` instead of the whole program, on a PC whose platform layers
// have been started; for tests of single routines and for benchmarks.
SimRecord RunOnSim(const SimConfig& config, const std::function<void()>& routine,
                   const SimOutput& output = {});

}  // namespace sim
