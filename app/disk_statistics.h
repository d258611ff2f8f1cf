#pragma once
#include <cstdint>

#include "platform/short_string.h"

// Asks DOS for the drive's size and free space, shows the three byte counts
// and the two percentages, or the missing-disk message with a beep and a fresh
// drive row. Returns the used share in whole per cent for the meter.
int32_t ShowDiskStatistics(char drive_letter, int16_t drive_number, int32_t meter_right);

// What a drive that cannot be read shows in the centre panel (a machine that
// speaks the pass aloud says the same).
ShortString MissingDiskMessage();
