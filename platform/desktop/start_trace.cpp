#include "platform/desktop/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace desktop {

namespace {
bool Tracing() {
  static const bool on = [] {
    const char* value = std::getenv("VOLGAUGE_START_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return on;
}

// The first step of all: the process's libraries are loaded and its static
// objects are being made (main comes next).
const bool loaded_traced = (TraceStart("loaded"), true);
}  // namespace

void TraceStart(const char* step, double ago_ms) {
  if (!Tracing()) return;
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count() -
                       static_cast<long long>(ago_ms * 1e6);
  static std::mutex mutex;
  static std::set<std::string> reached;
  std::lock_guard lock(mutex);
  if (!reached.insert(step).second) return;
  const std::string line = std::string("start-trace ") + step + " " + std::to_string(ns) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace desktop
