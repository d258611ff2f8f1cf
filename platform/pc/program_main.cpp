// VOLGAUGE.COM's entry from the start-up code.
#include "app/program_entry.h"

extern "C" [[noreturn]] void ComMain() { VolGaugeMain(); }
