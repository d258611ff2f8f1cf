#pragma once
#include <string>

#include "platform/hosted/result.h"
#include "platform/sim/sim_pc.h"

namespace sim {

// An 8-bit palette PNG at the mode's resolution whose pixel values are the
// colour numbers; else why it cannot be written.
hosted::Result<void> WriteScreenPng(const std::string& path, const Screen& screen);
// Reads a PNG written by WriteScreenPng back; a failure when it is not one.
hosted::Result<Screen> ReadScreenPng(const std::string& path);

}  // namespace sim
