// Entering and leaving graphics mode, the result code and the mode's extent.
#include "platform/graphics.h"
#include "platform/graphics/detection.h"
#include "platform/graphics/driver_files.h"
#include "platform/graphics/graphics_state.h"
#include "platform/graphics/image_format.h"

namespace f = image_format;

namespace {

// The mode entry for (adapter, mode) in a registered image, or nullptr; sets
// `adapter_known` when some registered image serves the adapter at all.
const uint8_t* FindMode(int16_t adapter, int16_t mode, bool& adapter_known) {
  const GraphicsState& g = Graphics();
  adapter_known = false;
  for (int i = 0; i < g.driver_count; ++i) {
    const uint8_t* image = g.drivers[i];
    for (int m = 0; m < image[f::DriverModeCountOffset]; ++m) {
      const uint8_t* entry = image + f::DriverModesOffset + m * f::DriverModeSize;
      if (entry[0] != adapter) continue;
      adapter_known = true;
      if (entry[1] == mode) return entry;
    }
  }
  return nullptr;
}

}  // namespace

void InitGraph(int16_t& driver, int16_t& mode, const ShortString& /*driver_directory*/) {
  GraphicsState& g = Graphics();
  if (driver == Detect) {
    driver = DetectAdapter(MachineDisplayHardware());
    if (driver < 0) {
      g.result = NoAdapterDetected;
      return;
    }
    mode = AdapterMode;
  }
  g.driver_file_name = Str(DriverFileStem(driver));
  if (g.driver_file_name.length > 0) Append(g.driver_file_name, ".BGI");

  bool adapter_known = false;
  const uint8_t* entry = FindMode(driver, mode, adapter_known);
  if (entry == nullptr) {
    // Nothing is ever read from disk, so an unregistered driver is not found.
    g.result = adapter_known ? ModeNotOffered : DriverNotRegistered;
    return;
  }
  VideoMode video;
  video.width = f::ReadU16(entry, 2);
  video.height = f::ReadU16(entry, 4);
  video.max_colour = entry[6];
  video.layout = static_cast<VideoLayout>(entry[7]);
  if (!MachineEnterGraphics(video)) {
    g.result = NoMemoryForMode;
    return;
  }
  g.active = true;
  g.mode = video;
  g.colour = video.max_colour;
  g.fill_colour = video.max_colour;
  g.font = nullptr;
  g.char_size = 1;
  g.result = grOk;
}

void CloseGraph() {
  GraphicsState& g = Graphics();
  if (!g.active) return;
  MachineLeaveGraphics();
  g.active = false;
}

int16_t GraphResult() {
  GraphicsState& g = Graphics();
  const int16_t code = g.result;
  g.result = grOk;
  return code;
}

int16_t GetMaxX() { return static_cast<int16_t>(Graphics().mode.width - 1); }
int16_t GetMaxY() { return static_cast<int16_t>(Graphics().mode.height - 1); }
uint16_t GetMaxColor() { return Graphics().mode.max_colour; }
