#pragma once
// The display adapters a hosted machine can put under the program, by the
// names the user gives them (volgauge-sim --adapter, VOLGAUGE_ADAPTER), with
// the hardware that detection then finds. The one table of these names: the
// simulated PC and the desktop machines both read it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace hosted {

enum class Adapter { Cga, Mcga, Ega, Ega64, EgaMono, Vga, Herc, Att, Pc3270, None };

struct AdapterEntry {
  Adapter adapter;
  const char* name;
  DisplayHardware hardware;
};

// Every adapter, in the order the help texts list them.
const std::vector<AdapterEntry>& Adapters();
std::optional<Adapter> AdapterNamed(std::string_view name);
DisplayHardware HardwareOf(Adapter adapter);
// "cga mcga ega ega64 egamono vga herc att pc3270 none"
std::string AdapterNames();

}  // namespace hosted
