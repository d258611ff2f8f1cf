#pragma once
// The pieces of the main screen that RunDiskMeter puts together.
#include <cstdint>

#include "platform/short_string.h"

// The drive letter of the first pass, from the command line.
char StartDriveLetter();
// The upper-cased code of a drive letter minus 64: 1 to 26 name A: to Z:,
// 0 the current drive, Esc gives -37.
int16_t DriveNumberOf(char letter);
// Frame, meter frame, hint bar and hint, drawn once.
void DrawFixedLayout(int32_t meter_right);
// The notice in the hint bar when the documentation file is found nowhere.
void CheckDocumentation();
// Drive row, green track, cleared panel and labels, drive label, "Working".
void DrawPassHead(char drive_letter, int32_t meter_right);
// The next drive letter; B: is swallowed on a machine with one diskette drive.
char ReadDriveKey();

constexpr int16_t EscDriveNumber = 27 - 64;
