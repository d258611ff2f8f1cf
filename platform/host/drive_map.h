#pragma once
// DOS's drive letters for the host's filesystems.
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host {

struct MountEntry {
  std::string target;  // mount point
  std::string source;  // "/dev/sda1", "server:/export", "pool/home", "tmpfs", ...
  std::string fstype;
  dev_t device = 0;    // major:minor of the mounted filesystem
};

// The mount table of this process (/proc/self/mountinfo), in its own order;
// empty when it cannot be read.
std::vector<MountEntry> ReadMountTable();

// Whether a filesystem holds storage: a block device (not a squashfs image on a
// loop device), ZFS, or a network filesystem. Everything else (proc, tmpfs,
// overlay, squashfs, ...) is not a drive.
bool HoldsStorage(const MountEntry& entry);

// C: is the filesystem of "/", D: onwards the other storage filesystems in the
// order of their mount points, one letter per filesystem, up to Z:.
std::map<char, std::string> DrivesFromMounts(const std::vector<MountEntry>& mounts);

}  // namespace host
