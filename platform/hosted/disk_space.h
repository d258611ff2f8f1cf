#pragma once
// Size and free bytes of a drive, as a host machine answers the disk calls.
#include <cstdint>

namespace hosted {

struct DiskSpace {
  int64_t size = -1;  // bytes, -1 when the drive cannot be read
  int64_t free = -1;  // bytes the user may still write
};

}  // namespace hosted
