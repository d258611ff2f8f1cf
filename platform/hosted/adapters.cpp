#include "platform/hosted/adapters.h"

namespace hosted {

const std::vector<AdapterEntry>& Adapters() {
  static const std::vector<AdapterEntry> adapters = {
      {Adapter::Cga, "cga", {DisplayKind::Cga, 0, 0, false}},
      {Adapter::Mcga, "mcga", {DisplayKind::Mcga, 0, 0, false}},
      // A colour EGA with 256 KB and switch setting 9: the 350-line mode.
      {Adapter::Ega, "ega", {DisplayKind::Ega, 256, 9, false}},
      // The same with 64 KB: the 200-line mode.
      {Adapter::Ega64, "ega64", {DisplayKind::Ega, 64, 9, false}},
      // An EGA on a monochrome monitor (switch setting 11).
      {Adapter::EgaMono, "egamono", {DisplayKind::Ega, 256, 11, true}},
      {Adapter::Vga, "vga", {DisplayKind::Vga, 0, 0, false}},
      {Adapter::Herc, "herc", {DisplayKind::Hercules, 0, 0, false}},
      // AT&T 400-line hardware answers every probe as a CGA would.
      {Adapter::Att, "att", {DisplayKind::Cga, 0, 0, false}},
      {Adapter::Pc3270, "pc3270", {DisplayKind::Pc3270, 0, 0, false}},
      {Adapter::None, "none", {DisplayKind::None, 0, 0, false}},
  };
  return adapters;
}

std::optional<Adapter> AdapterNamed(std::string_view name) {
  for (const AdapterEntry& entry : Adapters())
    if (name == entry.name) return entry.adapter;
  return std::nullopt;
}

DisplayHardware HardwareOf(Adapter adapter) {
  for (const AdapterEntry& entry : Adapters())
    if (entry.adapter == adapter) return entry.hardware;
  return DisplayHardware{};
}

std::string AdapterNames() {
  std::string names;
  for (const AdapterEntry& entry : Adapters()) names += (names.empty() ? "" : " ") + std::string(entry.name);
  return names;
}

}  // namespace hosted
