#pragma once
#include "platform/short_string.h"

// Registers the built-in drivers and font, enters graphics mode by detection
// and selects the Small font. On any failure it writes one console line and
// ends the program with exit code 1.
void StartGraphics();

// The console line for a refused built-in image, then exit code 1.
[[noreturn]] void GraphicsFailure(const ShortString& image_word);
