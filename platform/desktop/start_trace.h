#pragma once
// The start's steps on the program's own clock, for the start benchmark
// (benchmarks/whole_process.sh): with VOLGAUGE_START_TRACE=1 in the
// environment, each step a line "start-trace STEP NS" on standard error, NS
// the wall clock's nanoseconds, so that the benchmark can set them beside the
// moment it started the process. Not a setting for users: without it nothing
// is written and a step costs a flag's test.

namespace desktop {

// Writes `step` (a word) with the time now, or `ago_ms` before now, the first
// time it is reached.
void TraceStart(const char* step, double ago_ms = 0);

}  // namespace desktop
