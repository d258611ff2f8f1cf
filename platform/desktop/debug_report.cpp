/*
 * Reads the environment on each call and builds the whole line first, so that a single write and a
 * flush put it out.
 */
#include "platform/desktop/debug_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {

void DebugReport(const std::string& what, const std::string& why) {
  const char* debug = std::getenv("VOLGAUGE_DEBUG");
  if (debug == nullptr || std::strcmp(debug, "1") != 0) return;
  const std::string line = "volgauge: " + what + ": " + why + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace desktop
