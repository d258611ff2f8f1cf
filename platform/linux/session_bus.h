#pragma once
// With no session bus named, libdbus (which SDL loads) starts the first
// dbus-launch it finds, along PATH too, to make one: a command taken from the
// environment. The address chosen here keeps it from doing so.
#include <optional>
#include <string>

namespace linux_machine {

// What DBUS_SESSION_BUS_ADDRESS should be set to, given its value `named` and
// XDG_RUNTIME_DIR's `runtime_dir`: nothing when a bus is named; the user's own
// bus in the runtime folder where it is a socket of the user's (where libdbus
// itself would look); else "disabled:", which names no bus and starts nothing.
std::optional<std::string> QuietSessionBusAddress(const std::string& named,
                                                  const std::string& runtime_dir);
// "unix:path=" and `path`, every byte outside D-Bus's plain set as %XX.
std::string SessionBusAddressOfPath(const std::string& path);

}  // namespace linux_machine
