#pragma once
// The pieces of the main screen that RunDiskMeter puts together.
#include <cstdint>

#include "platform/short_string.h"

// The drive letter of the first pass, from the command line.
char StartDriveLetter();
// Frame, meter frame, hint bar and hint, drawn once.
void DrawFixedLayout(int32_t meter_right);
// The notice in the hint bar when the documentation file is found nowhere.
void ShowNoticeIfNoDocumentation();
// Drive row, green track, cleared panel and labels, drive label, "Working".
void DrawPassHead(char drive_letter, int32_t meter_right);
// The next drive letter; B: is swallowed on a machine with one diskette drive.
char ReadDriveKey();

constexpr int16_t EscDriveNumber = 27 - 64;
