#pragma once
// The seam calls that every desktop machine answers alike are written once:
// from its windowed screen in windowed_seam.cpp, from its drive view in
// drive_seam.cpp. The machine names its own parts here.
#include <string>
#include <vector>

#include "platform/desktop/desktop_contract.h"
#include "platform/desktop/windowed_screen.h"
#include "platform/hosted/disk_space.h"

namespace desktop {

// The running machine's screen, drives and figures: each desktop machine defines them.
WindowedScreen& MachineScreen();
DesktopDrives& MachineDrives();
// Size and free bytes of drive `letter` ('A' to 'Z'); -1s where there is no
// such drive or it cannot be read.
hosted::DiskSpace MachineDiskSpace(char letter);
// The parameters the program was started with.
const std::vector<std::string>& MachineProgramArguments();

}  // namespace desktop
