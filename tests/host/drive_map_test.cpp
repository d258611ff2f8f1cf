/*
 * Checks which mounts count as storage and how they receive drive letters, mostly on invented
 * mount tables built with Mount. The last test reads the real table of the machine it runs on.
 */
#include "platform/host/drive_map.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace {

host::MountEntry Mount(const char* target, const char* source, const char* type, int minor) {
  // The device number tells filesystems apart, so entries with the same minor stand for one
  // filesystem mounted twice.
  return {target, source, type, makedev(8, minor)};
}

// The type decides, not the source: /dev/loop3 is refused as squashfs, and of the two fuse types
// only fuse.sshfs passes.
TEST(DriveMap, StorageIsAnAllowList) {
  const struct {
    host::MountEntry entry;
    bool storage;
  } cases[] = {
      {Mount("/home", "/dev/nvme0n1p3", "ext4", 1), true},
      {Mount("/data", "tank/data", "zfs", 2), true},
      {Mount("/net", "server:/export", "nfs4", 3), true},
      {Mount("/share", "//server/share", "cifs", 4), true},
      {Mount("/remote", "me@host:", "fuse.sshfs", 5), true},
      {Mount("/snap/core/1", "/dev/loop3", "squashfs", 6), false},
      {Mount("/proc", "proc", "proc", 7), false},
      {Mount("/run", "tmpfs", "tmpfs", 8), false},
      {Mount("/dev", "udev", "devtmpfs", 9), false},
      {Mount("/var/lib/docker/x", "overlay", "overlay", 10), false},
      {Mount("/sys/fs/cgroup", "cgroup2", "cgroup2", 11), false},
      {Mount("/media/portal", "portal", "fuse.portal", 12), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::HoldsStorage(c.entry), c.storage) << c.entry.target;
}

TEST(DriveMap, RootIsCTheRestByMountPointOneLetterPerFilesystem) {
  const std::vector<host::MountEntry> mounts = {
      Mount("/", "/dev/sda1", "ext4", 1),
      Mount("/proc", "proc", "proc", 90),
      Mount("/srv", "/dev/sdb1", "xfs", 17),
      Mount("/home", "/dev/sda2", "ext4", 2),
      Mount("/mnt/home-again", "/dev/sda2", "ext4", 2),  // a bind mount: no second letter
      Mount("/var/chroot", "/dev/sda1", "ext4", 1),      // root again
      Mount("/backup", "tank/backup", "zfs", 40),
  };
  // Letters follow the sorted mount points, not the table: /backup comes last there, yet gets D.
  const std::map<char, std::string> want = {
      {'C', "/"}, {'D', "/backup"}, {'E', "/home"}, {'F', "/srv"}};
  EXPECT_EQ(host::DrivesFromMounts(mounts), want);
}

TEST(DriveMap, LettersStopAtZ) {
  std::vector<host::MountEntry> mounts = {Mount("/", "/dev/sda1", "ext4", 0)};
  // Root and 30 more make 31 filesystems for the 24 letters from C to Z. Each has its own minor
  // number, so none is dropped as a repeat.
  for (int i = 1; i <= 30; ++i) {
    // Two characters keep the targets distinct: 7 gives /mnt/a7 and 23 gives /mnt/c3.
    const std::string target = "/mnt/" + std::string(1, static_cast<char>('a' + i / 10)) +
                               std::to_string(i % 10);
    mounts.push_back({target, "/dev/sdz", "ext4", makedev(9, i)});
  }
  const auto drives = host::DrivesFromMounts(mounts);
  EXPECT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.rbegin()->first, 'Z');
}

TEST(DriveMap, ThisMachinesTableGivesAtLeastC) {
  // at() throws if C is absent, which gtest reports as a failure.
  EXPECT_EQ(host::DrivesFromMounts(host::ReadMountTable()).at('C'), "/");
}

}  // namespace
