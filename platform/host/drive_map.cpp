/*
 * Reads the mounted filesystems through libmount and hands out drive letters to those that hold
 * storage. HoldsStorage judges an entry by its type and source, and DrivesFromMounts works on the
 * list alone, apart from the stat of device nodes which that check makes.
 */
#include "platform/host/drive_map.h"

#include <libmount.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

namespace host {

std::vector<MountEntry> ReadMountTable() {
  std::vector<MountEntry> mounts;
  std::unique_ptr<libmnt_table, decltype(&mnt_unref_table)> table(mnt_new_table(),
                                                                   &mnt_unref_table);
  if (!table || mnt_table_parse_file(table.get(), "/proc/self/mountinfo") != 0) return mounts;
  std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> iter(mnt_new_iter(MNT_ITER_FORWARD),
                                                              &mnt_free_iter);
  // The entries belong to the table, so their texts are copied into strings before it is released.
  libmnt_fs* fs = nullptr;
  while (iter && mnt_table_next_fs(table.get(), iter.get(), &fs) == 0) {
    // A field may be absent, and a std::string must not be built from a null pointer.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    mounts.push_back({text(mnt_fs_get_target(fs)), text(mnt_fs_get_source(fs)),
                      text(mnt_fs_get_fstype(fs)), mnt_fs_get_devno(fs)});
  }
  return mounts;
}

namespace {

bool IsBlockDeviceSource(const std::string& source) {
  if (source.rfind("/dev/", 0) != 0) return false;
  // Where the node is visible it must be a block device; in a container it may not be.
  struct stat info {};
  return stat(source.c_str(), &info) != 0 || S_ISBLK(info.st_mode);
}

}  // namespace

bool HoldsStorage(const MountEntry& entry) {
  static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"};
  // These are accepted by type because their source is a server or pool name, which the device
  // check below would reject.
  if (network.count(entry.fstype) || entry.fstype == "zfs") return true;
  // Snap packages and live images are squashfs on loop devices: not drives.
  if (entry.fstype == "squashfs") return false;
  return IsBlockDeviceSource(entry.source);
}

std::map<char, std::string> DrivesFromMounts(const std::vector<MountEntry>& mounts) {
  std::map<char, std::string> drives;
  std::set<dev_t> lettered;
  // The last mount on "/" is the one that is seen.
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
    if (it->target == "/") {
      drives['C'] = "/";
      lettered.insert(it->device);
      break;
    }
  }
  // C: exists even when the mount table could not be read, so the result is never empty.
  if (drives.empty()) drives['C'] = "/";
  std::vector<const MountEntry*> others;
  for (const auto& entry : mounts)
    if (entry.target != "/" && HoldsStorage(entry)) others.push_back(&entry);
  std::stable_sort(others.begin(), others.end(),
                   [](const MountEntry* a, const MountEntry* b) { return a->target < b->target; });
  char letter = 'D';
  for (const MountEntry* entry : others) {
    if (letter > 'Z') break;
    // A device that already has a letter is skipped without using one up: mounted on both "/data"
    // and "/srv", it becomes D: for "/data" only, and the next device gets E:. The root's device
    // was entered first, so a second mount of it gets no letter.
    if (!lettered.insert(entry->device).second) continue;
    drives[letter++] = entry->target;
  }
  return drives;
}

}  // namespace host
