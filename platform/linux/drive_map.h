#pragma once
// DOS's drive letters for the host's filesystems, followed as they come and go.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hosted/result.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/settings.h"

namespace linux_machine {

struct MountEntry {
  std::string target;  // mount point
  std::string source;  // "/dev/sda1", "server:/export", "pool/home", "tmpfs", ...
  std::string fstype;
  dev_t device = 0;    // major:minor of the mounted filesystem
  uint64_t id = 0;     // the mount's own number in /proc/self/mountinfo
};

// The mount table of this process (or another mountinfo file), in its own
// order; empty when it cannot be read.
std::vector<MountEntry> ReadMountTable(const char* mountinfo = "/proc/self/mountinfo");
// The entries of a mount table's text; lines that are no mount are passed over.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// Whether a filesystem holds storage: a block device (not a squashfs image on a
// loop device), ZFS, or a network filesystem. Everything else (proc, tmpfs,
// overlay, squashfs, FUSE daemons of their own, ...) is not a drive. Decided
// from the entry alone: nothing is looked at on the host.
bool HoldsStorage(const MountEntry& entry);

struct Drive {
  std::string directory;
  std::string fstype;   // "" when unknown
  std::string source;
  dev_t device = 0;
  uint64_t mount_id = 0;  // the mount the directory must still be on; 0: any
};

// The letters of one run over a changing mount table. C: is the filesystem of
// "/"; at the first table, D: onwards are the other storage filesystems in the
// order of their mount points, one letter per filesystem (a bind mount or a
// hidden mount gets none). Later, a letter keeps its filesystem while it stays
// mounted and loses it when it goes; a new filesystem gets the first free
// letter after the letters in use (its old letter when it comes back at the
// same place from the same source and that letter is still free), or the
// first free one from D: when none is left after them. A letter lost at one
// look is not given to another filesystem at the same look.
class DriveLetters {
 public:
  // `root_device`: the device of the filesystem of "/", for a table without
  // a mount on "/" (a chroot whose "/" is no mount point); 0 when unknown.
  explicit DriveLetters(dev_t root_device = 0) : root_device_(root_device) {}
  // true when the letters changed.
  bool Update(const std::vector<MountEntry>& mounts);
  const std::map<char, Drive>& Drives() const { return drives_; }

 private:
  dev_t root_device_ = 0;
  std::map<char, Drive> drives_;
  std::map<char, Drive> gone_;  // letters whose filesystem went away, as they were
};

// The letters as they were first given out, for a table read once.
std::map<char, std::string> DrivesFromMounts(const std::vector<MountEntry>& mounts, dev_t root_device = 0);

// Tells when the mount table has changed since the last look (a poll() on
// /proc/self/mountinfo, so that an unchanged table costs one system call).
class MountWatch {
 public:
  MountWatch();
  ~MountWatch();
  MountWatch(MountWatch&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  MountWatch(const MountWatch&) = delete;
  MountWatch& operator=(const MountWatch&) = delete;
  bool Changed();

 private:
  int fd_ = -1;
};

// The map a run uses: VOLGAUGE_DRIVES's letters, fixed as given, when it is
// set (each directory's type and source from the mount that holds it, found
// through the file calls), else the mount table's letters, read again
// whenever the table changes. Refused when VOLGAUGE_DRIVES cannot be used as
// given ("D=/etc/passwd is not a directory").
class DriveMap {
 public:
  static hosted::Result<DriveMap> Make(const std::optional<std::vector<DriveSetting>>& fixed,
                                       FileCalls& calls);
  // Reads the table again if it has changed; true when the letters changed.
  bool Refresh();
  const std::map<char, Drive>& Drives() const { return fixed_ ? *fixed_ : letters_.Drives(); }
  std::map<char, std::string> Directories() const;
  // One line a letter: "D:  /home  ext4  /dev/sda3", control characters,
  // bytes that are no UTF-8 and backslashes in octal as the mount table
  // writes them ("\012").
  std::string Listing() const;

 private:
  DriveMap() = default;
  std::optional<std::map<char, Drive>> fixed_;
  DriveLetters letters_;
  std::optional<MountWatch> watch_;
};

}  // namespace linux_machine
