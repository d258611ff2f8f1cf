#pragma once
// The DOS error codes that the drive and directory calls answer with, as
// INT 21h returns them in AX; every machine answers with these and no others.
#include <cstdint>

namespace dos_error {

constexpr int16_t FileNotFound = 2;
constexpr int16_t PathNotFound = 3;
constexpr int16_t InvalidDrive = 15;

}  // namespace dos_error
