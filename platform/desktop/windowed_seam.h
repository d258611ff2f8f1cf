#pragma once
// The seam calls that a desktop machine answers from its windowed screen alone
// are written once, in windowed_seam.cpp; the machine names its screen here.
#include "platform/desktop/windowed_screen.h"

namespace desktop {

// The running machine's screen: each desktop machine defines it.
WindowedScreen& MachineScreen();

}  // namespace desktop
