/*
 * Checks how a table of Linux mounts is turned into drive letters, from the text of mountinfo to
 * the listing shown for each letter. Many tests build MountEntry lists by hand and pass them to
 * HoldsStorage, DrivesFromMounts or DriveLetters; others give ReadMountTable a temporary file or
 * the running machine's own table. DrivesFromMounts works from a single table, while DriveLetters
 * remembers earlier ones, so the order of its Update calls is part of what is tested. The last
 * tests make a DriveMap from fixed settings and a FileCalls object, then compare its listing with
 * the mount table. Those that read the live table need /proc and an entry for "/".
 */
#include "platform/linux/drive_map.h"
#include "platform/linux/file_answers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The major number is fixed at 8, so among these entries the minor alone says whether two mounts
// are the same filesystem. The mount number stays 0 where a test does not follow a mount over
// time.
linux_machine::MountEntry Mount(const char* target, const char* source, const char* type, int minor,
                       uint64_t id = 0) {
  return {target, source, type, makedev(8, minor), id};
}
// A filesystem of no block device: an anonymous device number.
linux_machine::MountEntry Anonymous(const char* target, const char* source, const char* type, int minor) {
  return {target, source, type, makedev(0, minor), 0};
}

// The type decides, not the look of the source: squashfs on /dev/loop3 is refused, and so are fuse
// types on anonymous devices whose source begins with /dev/. An anonymous device is no reason to
// refuse either, as the btrfs row shows.
TEST(DriveMap, StorageIsAnAllowList) {
  const struct {
    linux_machine::MountEntry entry;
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
      {Anonymous("/pool", "/dev/sdc2", "btrfs", 40), true},  // btrfs numbers its own filesystems
      {Anonymous("/mnt/fuse", "/dev/fuse", "fuse", 41), false},
      {Anonymous("/mnt/odd", "/dev/../tmp/hung/x", "fuse.slow_fs", 42), false},  // never looked at
      {Anonymous("/run/shm", "/dev/shm", "tmpfs", 43), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(linux_machine::HoldsStorage(c.entry), c.storage) << c.entry.target;
}

// The table is deliberately out of order: /srv stands before /home and /backup comes last, so
// letters handed out in table order would fail. Sorted by mount point they run /backup, /home,
// /srv, which gives D, E and F.
TEST(DriveMap, RootIsCTheRestByMountPointOneLetterPerFilesystem) {
  const std::vector<linux_machine::MountEntry> mounts = {
      Mount("/", "/dev/sda1", "ext4", 1),
      Mount("/proc", "proc", "proc", 90),
      Mount("/srv", "/dev/sdb1", "xfs", 17),
      Mount("/home", "/dev/sda2", "ext4", 2),
      Mount("/mnt/home-again", "/dev/sda2", "ext4", 2),  // a bind mount: no second letter
      Mount("/var/chroot", "/dev/sda1", "ext4", 1),      // root again
      Mount("/backup", "tank/backup", "zfs", 40),
  };
  const std::map<char, std::string> want = {
      {'C', "/"}, {'D', "/backup"}, {'E', "/home"}, {'F', "/srv"}};
  EXPECT_EQ(linux_machine::DrivesFromMounts(mounts), want);
}

// When the table has no entry for "/", the only way to know that /usr is the root's filesystem is
// the device passed beside it. With 8:1 passed, /usr is dropped and /srv gets D; with 0, /usr is
// kept and sorts after /srv, so it becomes E.
TEST(DriveMap, ABindMountOfTheRootsFilesystemGetsNoLetterWhetherOrNotRootIsAMountPoint) {
  const linux_machine::MountEntry root = Mount("/", "/dev/sda1", "ext4", 1);
  const linux_machine::MountEntry usr_again = Mount("/usr", "/dev/sda1", "ext4", 1);  // a bind mount
  const linux_machine::MountEntry srv = Mount("/srv", "/dev/sdb1", "xfs", 17);
  const struct {
    const char* what;
    std::vector<linux_machine::MountEntry> mounts;
    // 0 says that the root's device is not known, or not needed because the table itself has an
    // entry for "/".
    dev_t root_device;
    std::map<char, std::string> want;
  } cases[] = {
      {"/ a mount point", {root, usr_again, srv}, 0, {{'C', "/"}, {'D', "/srv"}}},
      {"/ no mount point (a chroot), its device looked at", {usr_again, srv}, makedev(8, 1),
       {{'C', "/"}, {'D', "/srv"}}},
      {"/ no mount point, its device unknown: the bind mount looks like a filesystem of its own",
       {usr_again, srv}, 0, {{'C', "/"}, {'D', "/srv"}, {'E', "/usr"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(linux_machine::DrivesFromMounts(c.mounts, c.root_device), c.want) << c.what;
}

// Root and 30 more filesystems compete for the 24 letters from C to Z, so seven of them must go
// without, and nothing may be lettered past Z.
TEST(DriveMap, LettersStopAtZ) {
  std::vector<linux_machine::MountEntry> mounts = {Mount("/", "/dev/sda1", "ext4", 0)};
  for (int i = 1; i <= 30; ++i) {
    // The tens pick a letter and the units a digit: 1 gives /mnt/a1, 10 gives /mnt/b0 and 30 gives
    // /mnt/d0. The names are therefore distinct and sort in the order of i.
    const std::string target = "/mnt/" + std::string(1, static_cast<char>('a' + i / 10)) +
                               std::to_string(i % 10);
    // The source is the same for all 30, so the device number has to tell them apart. Major 9
    // keeps them clear of the root's 8:0.
    mounts.push_back({target, "/dev/sdz", "ext4", makedev(9, i)});
  }
  const auto drives = linux_machine::DrivesFromMounts(mounts);
  EXPECT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.rbegin()->first, 'Z');
}

// A machine with containers or automounts may hold tens of thousands of mounts:
// each is read, mount ids past 2^32 and device numbers of every width included
// (64-bit on 32-bit systems too), and the letters go to the first in order.
TEST(DriveMap, ATableOfTwentyThousandMountsIsReadWhole) {
  const std::string path = ::testing::TempDir() + "/mountinfo-20000";
  {
    // The stream lives in a block of its own, so that it is flushed and closed before the table is
    // read back.
    std::ofstream table(path);
    table << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    // With the root's line this makes 20,000 entries. The last has i = 19,999, hence mount id 2^32
    // + 19,999 and device 259:1019999, a minor number that needs 20 bits.
    for (uint64_t i = 1; i < 20'000; ++i)
      table << (uint64_t{1} << 32) + i << " 1 259:" << 1'000'000 + i << " / /srv/vol" << i
            << " rw shared:" << i << " - xfs /dev/nvme" << i << "n1 rw\n";
  }
  const auto mounts = linux_machine::ReadMountTable(path.c_str());
  // Removed before the first assertion, since a failing ASSERT returns from the test and would
  // leave the file behind.
  std::remove(path.c_str());
  ASSERT_EQ(mounts.size(), 20'000u);
  EXPECT_EQ(mounts.back().id, (uint64_t{1} << 32) + 19'999);
  EXPECT_EQ(mounts.back().device, makedev(259, 1'019'999));
  EXPECT_EQ(mounts.back().target, "/srv/vol19999");
  EXPECT_EQ(mounts.back().source, "/dev/nvme19999n1");
  const auto drives = linux_machine::DrivesFromMounts(mounts);
  EXPECT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.at('D'), "/srv/vol1");  // by mount point: "vol1" < "vol10" < ...
  linux_machine::DriveLetters letters;
  // The first Update goes from no letters to 24 of them, which counts as a change.
  EXPECT_TRUE(letters.Update(mounts));
  // C is the root, so Z is the 23rd volume in byte order: vol1, vol10, vol100 and vol1000 are
  // four, vol10000 to vol10009 make 14, vol1001 is the 15th, and vol10010 to vol10017 bring it to
  // 23.
  EXPECT_EQ(letters.Drives().size(), 24u);
  // In the order of the mount points' bytes: ... vol10009, vol1001, vol10010 ... vol10017.
  EXPECT_EQ(letters.Drives().at('Z').directory, "/srv/vol10017");
}

// Sets two views of /proc side by side: its row in the mount table and the answer to a Stat
// question about the same path. The device has to agree in any case, the mount id only where the
// kernel gives one.
TEST(DriveMap, ThisMachinesTableIsReadWithMountNumbers) {
  const auto mounts = linux_machine::ReadMountTable();
  ASSERT_FALSE(mounts.empty());
  // /proc is mounted wherever this runs; its entry is read as the kernel gives it.
  const auto proc = std::find_if(mounts.begin(), mounts.end(),
                                 [](const linux_machine::MountEntry& m) { return m.target == "/proc"; });
  // Must be an ASSERT: the lines below read through the iterator.
  ASSERT_NE(proc, mounts.end());
  EXPECT_EQ(proc->fstype, "proc");
  const auto stat = linux_machine::AnswerHere({linux_machine::FileOp::Stat, "/proc", ""});
  // Under qemu-user, and before Linux 5.8, there is no mount id: the device names the mount.
  if (stat.mount_id != 0) {
    EXPECT_EQ(proc->id, stat.mount_id);
  }
  EXPECT_EQ(proc->device, stat.device);
  EXPECT_EQ(linux_machine::DrivesFromMounts(mounts).at('C'), "/");
}

// /proc/self/mountinfo read again by hand: "ID PARENT MAJOR:MINOR ROOT TARGET
// OPTIONS [TAGS...] - TYPE SOURCE ...", with blanks and the like written as \ooo.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs a backslash and three more characters. In "\040" they are read as octal 40,
    // which is 32, a blank. In "a\13" the backslash has only two characters after it, so it is
    // copied unchanged.
    if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(field[i + 1])) {
      text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      // Together with the loop's own step this passes over the four characters of the escape.
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Shares no helper with ReadMountTable, so that a mistake in one reader shows up as a difference
// from the other.
std::vector<linux_machine::MountEntry> MountInfoByHand() {
  std::vector<linux_machine::MountEntry> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at white space works because the kernel writes blanks inside a field as escapes.
    // Unescaping must therefore wait until the fields are apart.
    std::istringstream fields(line);
    std::string id, parent, device, root, target, options, field, type, source;
    fields >> id >> parent >> device >> root >> target >> options;
    // The number of tags varies and may be zero, so the fields are skipped up to the lone "-"; the
    // type and source are the two right after it.
    while (fields >> field && field != "-") {
    }
    fields >> type >> source;
    const size_t colon = device.find(':');
    mounts.push_back({Unescaped(target), Unescaped(source), type,
                      makedev(std::stoul(device.substr(0, colon)),
                              std::stoul(device.substr(colon + 1))),
                      std::stoull(id)});
  }
  return mounts;
}

TEST(DriveMap, MountTableFieldsAreReadAsTheKernelWritesThem) {
  // Tags or none, escapes of blanks, newlines and backslashes, a control
  // character as it stands, and lines that are no mount, which are passed over.
  char name[] = "/tmp/volgauge-mountinfo-test-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // Of these seven lines three are mounts: 36, 37 and 40. Dropped are the garbage, the line
  // without a separator, the one whose minor is "x", and the empty one. The last line has no
  // newline at its end and must still be read.
  const std::string table =
      "36 35 98:0 /mnt1 /mnt\\0402 rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue\n"
      "37 35 0:52 / /odd\\012Z:\\040x rw - fuse.slow_fs evil\x1b]0;x\\134y rw\n"
      "garbage\n"
      "38 35 8:1 / /no/separator rw\n"
      "39 35 8:x / /bad/device rw - ext4 /dev/sdb1 rw\n"
      "\n"
      "40 36 259:3 /sub /home/a\\13 rw,relatime - btrfs /dev/nvme0n1p3 rw";
  ASSERT_EQ(write(fd, table.data(), table.size()), static_cast<ssize_t>(table.size()));
  close(fd);
  const auto mounts = linux_machine::ReadMountTable(name);
  // The file goes away before the assertions, so a failure leaves nothing in /tmp.
  unlink(name);
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].id, 36u);
  EXPECT_EQ(mounts[0].device, makedev(98, 0));
  // An escape is exactly three digits long: "\0402" is a blank followed by the character 2.
  EXPECT_EQ(mounts[0].target, "/mnt 2");
  EXPECT_EQ(mounts[0].fstype, "ext3");
  EXPECT_EQ(mounts[0].source, "/dev/root");
  EXPECT_EQ(mounts[1].target, "/odd\nZ: x");
  EXPECT_EQ(mounts[1].fstype, "fuse.slow_fs");
  // The raw escape character passes through unchanged, while \134 becomes a single backslash.
  // Reading the table does not make names fit for display; the listing does that later.
  EXPECT_EQ(mounts[1].source, "evil\x1b]0;x\\y");
  EXPECT_EQ(mounts[1].device, makedev(0, 52));
  EXPECT_EQ(mounts[2].id, 40u);
  EXPECT_EQ(mounts[2].target, "/home/a\\13");  // no whole escape: kept as it stands
  EXPECT_EQ(mounts[2].device, makedev(259, 3));
  // A table that cannot be opened gives an empty result, the same as one without mounts.
  EXPECT_TRUE(linux_machine::ReadMountTable("/no/such/mountinfo").empty());
}

// The two reads follow one another, so a mount made or removed on the machine between them shows
// up here as a difference.
TEST(DriveMap, ThisMachinesTableIsReadEntryForEntry) {
  const auto by_hand = MountInfoByHand();
  const auto table = linux_machine::ReadMountTable();
  ASSERT_FALSE(by_hand.empty()) << "this machine shows no mount table";
  // Equal sizes must be certain before the loop, which uses one index for both vectors.
  ASSERT_EQ(table.size(), by_hand.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].target, by_hand[i].target) << i;
    EXPECT_EQ(table[i].source, by_hand[i].source) << by_hand[i].target;
    EXPECT_EQ(table[i].fstype, by_hand[i].fstype) << by_hand[i].target;
    EXPECT_EQ(table[i].device, by_hand[i].device) << by_hand[i].target;
    EXPECT_EQ(table[i].id, by_hand[i].id) << by_hand[i].target;
  }
  // The device of the last mount on "/" is the one the root directory is on.
  struct stat root {};
  ASSERT_EQ(stat("/", &root), 0);
  // Searched from the end, because a later mount on the same directory covers the earlier ones,
  // and stat sees the one on top.
  const auto last_root = std::find_if(table.rbegin(), table.rend(),
                                      [](const linux_machine::MountEntry& m) { return m.target == "/"; });
  ASSERT_NE(last_root, table.rend());
  EXPECT_EQ(last_root->device, root.st_dev);
}

// One step of a run: the storage filesystems mounted then (all on /dev/sdX,
// by mount point, minor number and mount number) and the letters after it.
struct Step {
  std::vector<linux_machine::MountEntry> mounts;
  std::map<char, std::string> letters;
};

// Puts the root first and /proc last around the given mounts. Each step thus has a C: drive and
// one mount that must get no letter, and a second "/" among the others comes after the first and
// covers it.
std::vector<linux_machine::MountEntry> Table(std::vector<linux_machine::MountEntry> others) {
  others.insert(others.begin(), Mount("/", "/dev/sda1", "ext4", 1, 1));
  others.push_back(Mount("/proc", "proc", "proc", 90, 2));
  return others;
}

// Each run is a history in which the letters depend on earlier steps. A freed letter below one in
// use stays free: with /home gone, D is skipped and the stick gets F after E. A letter lost in an
// earlier step can be given out again once it follows the last one in use, as when the stick takes
// E after the USB disk has left.
TEST(DriveMap, LettersFollowFilesystemsThatComeAndGo) {
  const linux_machine::MountEntry home = Mount("/home", "/dev/sda2", "ext4", 2, 10);
  const linux_machine::MountEntry srv = Mount("/srv", "/dev/sdb1", "xfs", 17, 11);
  const linux_machine::MountEntry usb = Mount("/media/usb", "/dev/sdc1", "vfat", 33, 12);
  // The same place, source and device as usb but a new mount number, as after unmounting and
  // mounting again. It would get E back, but the stick holds E by then, so it gets F and keeps F
  // when the stick leaves.
  const linux_machine::MountEntry usb_again = Mount("/media/usb", "/dev/sdc1", "vfat", 33, 20);
  const linux_machine::MountEntry stick = Mount("/media/stick", "/dev/sdd1", "vfat", 49, 21);
  const linux_machine::MountEntry aaa = Mount("/aaa", "/dev/sde1", "ext4", 65, 22);
  // The same directory as home on another device. It gets E instead of inheriting D, and home has
  // D again once it is uncovered.
  const linux_machine::MountEntry over_home = Mount("/home", "/dev/sdf1", "ext4", 81, 23);
  // Shares its device with srv. Beside srv it gets nothing; left alone it counts as new at another
  // place, so it gets E and not the D that srv had.
  const linux_machine::MountEntry bind = Mount("/mnt/srv-again", "/dev/sdb1", "xfs", 17, 24);
  // Once srv's device is the root as well, it is reached through C:, and D: disappears although
  // /srv is still in the table.
  const linux_machine::MountEntry srv_as_root = Mount("/", "/dev/sdb1", "xfs", 17, 25);
  const struct {
    const char* what;
    std::vector<Step> steps;
  } runs[] = {
      {"a new filesystem gets the letter after the last one, before or after in mount point order",
       {{Table({home, srv}), {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}}},
        {Table({home, srv, usb}), {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}, {'F', "/media/usb"}}},
        {Table({aaa, home, srv, usb}),
         {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}, {'F', "/media/usb"}, {'G', "/aaa"}}}}},
      {"an unmounted filesystem loses its letter; no other takes a letter below one in use",
       {{Table({home, srv}), {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}}},
        {Table({srv}), {{'C', "/"}, {'E', "/srv"}}},
        {Table({srv, stick}), {{'C', "/"}, {'E', "/srv"}, {'F', "/media/stick"}}}}},
      {"a filesystem back at its place from its source gets its letter again",
       {{Table({home, usb}), {{'C', "/"}, {'D', "/home"}, {'E', "/media/usb"}}},
        {Table({home}), {{'C', "/"}, {'D', "/home"}}},
        {Table({home, stick}), {{'C', "/"}, {'D', "/home"}, {'E', "/media/stick"}}},
        {Table({home, stick, usb_again}),
         {{'C', "/"}, {'D', "/home"}, {'E', "/media/stick"}, {'F', "/media/usb"}}},
        {Table({home, usb_again}), {{'C', "/"}, {'D', "/home"}, {'F', "/media/usb"}}}}},
      {"a mount over a lettered one takes its place under a new letter",
       {{Table({home}), {{'C', "/"}, {'D', "/home"}}},
        {Table({home, over_home}), {{'C', "/"}, {'E', "/home"}}},
        {Table({home}), {{'C', "/"}, {'D', "/home"}}}}},
      {"a bind mount of a lettered filesystem gets no letter",
       {{Table({srv}), {{'C', "/"}, {'D', "/srv"}}},
        {Table({srv, bind}), {{'C', "/"}, {'D', "/srv"}}},
        {Table({bind}), {{'C', "/"}, {'E', "/mnt/srv-again"}}}}},
      {"a lettered filesystem mounted over / is C: only, as at a fresh start",
       {{Table({srv}), {{'C', "/"}, {'D', "/srv"}}},
        {Table({srv, srv_as_root}), {{'C', "/"}}},
        {Table({srv}), {{'C', "/"}, {'D', "/srv"}}}}},
  };
  for (const auto& run : runs) {
    // A fresh object for each run, since letters remembered from one run would change the next.
    // Within a run the same object takes the steps in order.
    linux_machine::DriveLetters letters;
    for (size_t i = 0; i < run.steps.size(); ++i) {
      letters.Update(run.steps[i].mounts);
      std::map<char, std::string> got;
      // Reduced to directories so that whole maps can be compared: a letter that lingers fails the
      // test just like one that is missing.
      for (const auto& [letter, drive] : letters.Drives()) got[letter] = drive.directory;
      EXPECT_EQ(got, run.steps[i].letters) << run.what << ", step " << i + 1;
    }
  }
}

// The root and 23 mounts fill C to Z, with /mnt/a at D, /mnt/b at E and /mnt/w at Z. With Z in use
// there is no letter after the last one, so a newcomer falls back to the lowest gap.
TEST(DriveMap, PastZANewFilesystemTakesTheFirstFreeLetter) {
  std::vector<linux_machine::MountEntry> mounts;
  for (int i = 0; i < 23; ++i) {
    const std::string target = "/mnt/" + std::string(1, static_cast<char>('a' + i));
    mounts.push_back({target, "/dev/sdz", "ext4", makedev(9, i), static_cast<uint64_t>(100 + i)});
  }
  linux_machine::DriveLetters letters;
  letters.Update(Table(mounts));
  ASSERT_EQ(letters.Drives().rbegin()->first, 'Z');
  mounts.erase(mounts.begin() + 1);  // E: goes
  EXPECT_TRUE(letters.Update(Table(mounts)));
  EXPECT_FALSE(letters.Drives().count('E'));
  // Its mount point sorts before the /mnt ones, but those keep their letters; it goes into the gap
  // at E.
  mounts.push_back(Mount("/media/new", "/dev/sdy1", "ext4", 200, 300));
  EXPECT_TRUE(letters.Update(Table(mounts)));
  EXPECT_EQ(letters.Drives().at('E').directory, "/media/new");
  EXPECT_FALSE(letters.Update(Table(mounts)));  // nothing changed
}

// Fixed letters are listed with the type and source of the mount they lie on. P: is given as
// /proc/self/.. and listed as /proc, and Q:, whose directory does not exist, keeps its line with a
// dash for type and source.
TEST(DriveMap, TheListingNamesEachLettersDirectoryTypeAndSource) {
  linux_machine::DirectFileCalls calls;
  const std::vector<linux_machine::DriveSetting> fixed = {{'C', "/"}, {'P', "/proc/self/.."}, {'Q', "/no/such"}};
  auto map = linux_machine::DriveMap::Make(fixed, calls);
  ASSERT_TRUE(map) << map.Error();
  EXPECT_FALSE(map->Refresh());  // fixed as given
  const std::string listing = map->Listing();
  const auto mounts = linux_machine::ReadMountTable();
  // The last entry for "/" is the one on top, and so the one C: must be listed with.
  const auto root = std::find_if(mounts.rbegin(), mounts.rend(),
                                 [](const linux_machine::MountEntry& m) { return m.target == "/"; });
  ASSERT_NE(root, mounts.rend());
  EXPECT_EQ(listing, "C:  /  " + root->fstype + "  " + root->source +
                         "\nP:  /proc  proc  proc\nQ:  /no/such  -  -\n");
}

// A name as the listing writes it: well-formed UTF-8 as it stands, every
// other byte, a control character or a backslash in octal.
TEST(DriveMap, TheListingWritesWhatIsNoUtf8InOctal) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string listed;
  };
  // Being well-formed is not enough: C2 85 is valid UTF-8 for U+0085, but that is a control
  // character, so both its bytes are escaped. In the malformed rows each byte is written by
  // itself, for example ED as \355.
  const Case cases[] = {
      {"well-formed", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x92\xBE", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x92\xBE"},
      {"surrogate", "\xED\xA0\x80", "\\355\\240\\200"},
      {"overlong", "\xE0\x80\x80", "\\340\\200\\200"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\364\\220\\200\\200"},
      {"cut short", "\xE2\x82", "\\342\\202"},
      {"C1 control", "\xC2\x85", "\\302\\205"},
      {"newline and backslash", "a\nb\\c", "a\\012b\\134c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    linux_machine::DirectFileCalls calls;
    // The directory need not exist: Make accepts it and the listing repeats the path, so any bytes
    // can be tried without creating files.
    const std::vector<linux_machine::DriveSetting> fixed = {{'Q', "/no/such/" + c.bytes}};
    const auto map = linux_machine::DriveMap::Make(fixed, calls);
    ASSERT_TRUE(map) << map.Error();
    EXPECT_EQ(map->Listing(), "Q:  /no/such/" + c.listed + "  -  -\n");
  }
}

// The calls of a kernel that gives no mount id: its bit clear, or set with a
// 0, as qemu-user 7.2 answers (the same to us).
class NoMountIds final : public linux_machine::FileCalls {
 public:
  // Asks the real system and blanks only the mount id, so paths, devices and failures stay those
  // of this machine.
  linux_machine::FileAnswer Ask(const linux_machine::FileQuestion& question) override {
    linux_machine::FileAnswer answer = linux_machine::AnswerHere(question);
    answer.mount_id = 0;
    return answer;
  }
};

// With the mount id at 0 the device has to lead to the same mounts, so the lines for C: and P: are
// the same as with mount ids.
TEST(DriveMap, WithoutMountIdsFixedLettersFindTheirMountByDevice) {
  NoMountIds calls;
  const std::vector<linux_machine::DriveSetting> fixed = {{'C', "/"}, {'P', "/proc/self/.."}};
  const auto map = linux_machine::DriveMap::Make(fixed, calls);
  ASSERT_TRUE(map) << map.Error();
  const auto mounts = linux_machine::ReadMountTable();
  const auto root = std::find_if(mounts.rbegin(), mounts.rend(),
                                 [](const linux_machine::MountEntry& m) { return m.target == "/"; });
  ASSERT_NE(root, mounts.rend());
  EXPECT_EQ(map->Listing(), "C:  /  " + root->fstype + "  " + root->source + "\nP:  /proc  proc  proc\n");
  EXPECT_EQ(map->Drives().at('C').device, root->device);
  EXPECT_EQ(map->Drives().at('C').mount_id, 0u);  // so that only the device is checked
}

}  // namespace
