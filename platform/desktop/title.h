#pragma once
// The window's title after a pass: which drive is shown, the host directory
// behind its letter and the shares on screen, so that the letters can be told
// apart (and a screen reader says what the picture shows):
//   "VolGauge - D: /home - 63% used, 37% free"
// and just "VolGauge" after a pass that showed the missing-disk message.
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace desktop {

inline constexpr std::string_view ProgramTitle = "VolGauge";

// `letter`: the drive the pass queried (the current drive's letter for drive 0);
// `host_directory`: what that letter stands for on the host, in any bytes: the
// title is valid UTF-8, with a replacement character for every byte that is not,
// and control characters shown as '?'.
std::string PassTitle(const PassShown& pass, char letter, std::string_view host_directory);

}  // namespace desktop
