#pragma once
// Helpers shared by the test suites: describing a PC with runner options and
// comparing screens with golden files.
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"

namespace test {

// Runs the program on a PC described exactly as volgauge-sim's command line
// would describe it; a bad description fails the calling test.
sim::SimRecord Run(const std::string& arguments);
// Runs one routine instead of the program on such a PC.
sim::SimRecord RunRoutine(const std::string& arguments, const std::function<void()>& routine);
// The same with text drawn as VOLGAUGE.COM draws it (as row bits).
sim::SimRecord RunRoutineWithRowBits(const std::string& arguments,
                                     const std::function<void()>& routine);

// The texts drawn, in order, without position or colour.
std::vector<std::string> DrawnTexts(const sim::SimRecord& record);
// The draw-log lines that start with `prefix`.
std::vector<std::string> DrawsStartingWith(const sim::SimRecord& record, const std::string& prefix);
// How often `line` occurs among the sound events.
size_t SoundCount(const sim::SimRecord& record, const std::string& line);

// The screen against tests/golden/NAME.png. With VOLGAUGE_UPDATE_GOLDEN=1 the
// golden file is written instead. Returns a description of the first
// difference, or "" when equal.
std::string CompareWithGolden(const sim::Screen& screen, const std::string& name);

}  // namespace test
