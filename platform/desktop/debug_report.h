#pragma once
// Why a start failed, for a person who asks with VOLGAUGE_DEBUG=1: a line on
// standard error beside the program's own console line, which stays as it is.
// Without it nothing is written.
#include <string>

namespace desktop {

// "volgauge: WHAT: WHY" on standard error when VOLGAUGE_DEBUG is 1.
void DebugReport(const std::string& what, const std::string& why);

}  // namespace desktop
