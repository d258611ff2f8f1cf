#pragma once
#include <string>

#include "platform/sim/sim_pc.h"

namespace sim {

// An 8-bit palette PNG at the mode's resolution whose pixel values are the
// colour numbers. false (and a message in `error`) when it cannot be written.
bool WriteScreenPng(const std::string& path, const Screen& screen, std::string& error);
// Reads a PNG written by WriteScreenPng back; false when it is not one.
bool ReadScreenPng(const std::string& path, Screen& screen, std::string& error);

}  // namespace sim
