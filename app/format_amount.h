#pragma once
#include <cstdint>

#include "platform/short_string.h"

// The amount in decimal with a "," between groups of three digits, blanks in
// front up to 12 characters, then the suffix: "   1,457,664 Disk Size.".
ShortString FormatAmount(int64_t amount, const ShortString& suffix);
