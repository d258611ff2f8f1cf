#pragma once
// Helpers shared by the test suites: describing a PC with runner options and
// comparing screens with golden files.
#include <string>

#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"

namespace test {

// Runs the program on a PC described exactly as volgauge-sim's command line
// would describe it; a bad description fails the calling test.
sim::SimRecord Run(const std::string& arguments);

// The screen against tests/golden/NAME.png. With VOLGAUGE_UPDATE_GOLDEN=1 the
// golden file is written instead. Returns a description of the first
// difference, or "" when equal.
std::string CompareWithGolden(const sim::Screen& screen, const std::string& name);

}  // namespace test
