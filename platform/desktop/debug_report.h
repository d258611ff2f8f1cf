#pragma once
// Why a start failed, for a person who asks with VOLGAUGE_DEBUG=1: a line on
// standard error beside the program's own console line, which stays as it is.
// Without it nothing is written.
#include <string>

#include "platform/hosted/result.h"

namespace desktop {

// "volgauge: WHAT: WHY" on standard error when VOLGAUGE_DEBUG is 1.
void DebugReport(const std::string& what, const std::string& why);

// Whether `result` holds a value; when not, its error reported under `what`.
template <typename T>
bool Succeeded(const hosted::Result<T>& result, const std::string& what) {
  if (!result) DebugReport(what, result.Error());
  return static_cast<bool>(result);
}

}  // namespace desktop
