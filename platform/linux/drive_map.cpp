#include "platform/linux/drive_map.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "platform/hosted/shown_value.h"
#include "platform/hosted/utf8_text.h"

namespace linux_machine {

namespace {

// A field as the kernel writes it, with its \ooo escapes (a blank, a tab, a
// newline, a backslash) undone.
std::string Unescaped(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

template <typename Number>
bool NumberIn(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// One line: "ID PARENT MAJOR:MINOR ROOT TARGET OPTIONS [TAG...] - TYPE SOURCE OPTIONS".
bool ParsedMountLine(std::string_view line, MountEntry& entry) {
  size_t at = 0;
  auto field = [&](std::string_view& out) {
    if (at > line.size()) return false;
    const size_t end = std::min(line.find(' ', at), line.size());
    out = line.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view id, parent, device, root, target, options, tag, fstype, source;
  if (!field(id) || !field(parent) || !field(device) || !field(root) || !field(target) ||
      !field(options))
    return false;
  do {
    if (!field(tag)) return false;
  } while (tag != "-");
  if (!field(fstype) || !field(source)) return false;
  const size_t colon = device.find(':');
  unsigned major_number = 0, minor_number = 0;
  if (!NumberIn(id, entry.id) || colon == std::string_view::npos ||
      !NumberIn(device.substr(0, colon), major_number) ||
      !NumberIn(device.substr(colon + 1), minor_number))
    return false;
  entry.device = makedev(major_number, minor_number);
  entry.target = Unescaped(target);
  entry.source = Unescaped(source);
  entry.fstype = Unescaped(fstype);
  return true;
}

}  // namespace

std::vector<MountEntry> ReadMountTable(const char* mountinfo) {
  // Read whole and parsed here: a changed table of thousands of mounts is
  // read again at the next key, and only these fields are wanted.
  std::vector<MountEntry> mounts;
  const int fd = open(mountinfo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mounts;
  std::string text;
  for (;;) {
    const size_t had = text.size();
    text.resize(had + 65536);
    const ssize_t got = read(fd, text.data() + had, 65536);
    if (got <= 0) {
      text.resize(had);
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    text.resize(had + static_cast<size_t>(got));
  }
  close(fd);
  return ParseMountTable(text);
}

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    MountEntry entry;
    if (ParsedMountLine(rest.substr(0, end), entry)) mounts.push_back(std::move(entry));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return mounts;
}

namespace {

// Told from the mount table's own fields, never by looking at the source: a
// source is any text the mounter chose, and a path into a filesystem that
// hangs would hang the look. A filesystem on a block device carries that
// device's number; the others get an anonymous one (major 0), except btrfs,
// which numbers its filesystems itself.
bool IsBlockDeviceFilesystem(const MountEntry& entry) {
  if (entry.source.rfind("/dev/", 0) != 0) return false;
  return major(entry.device) != 0 || entry.fstype == "btrfs";
}

Drive DriveOf(const MountEntry& entry) {
  return {entry.target, entry.fstype, entry.source, entry.device, entry.id};
}

bool SameMount(const Drive& drive, const MountEntry& entry) {
  return drive.directory == entry.target && drive.device == entry.device &&
         drive.mount_id == entry.id;
}

}  // namespace

bool HoldsStorage(const MountEntry& entry) {
  static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"};
  if (network.count(entry.fstype) || entry.fstype == "zfs") return true;
  // Snap packages and live images are squashfs on loop devices: not drives.
  if (entry.fstype == "squashfs") return false;
  return IsBlockDeviceFilesystem(entry);
}

bool DriveLetters::Update(const std::vector<MountEntry>& mounts) {
  const std::map<char, Drive> before = drives_;
  // What is seen at each mount point is the last mount on it.
  std::map<std::string, const MountEntry*> visible;
  for (const auto& entry : mounts) visible[entry.target] = &entry;

  std::map<char, Drive> next;
  std::set<dev_t> lettered;
  std::set<char> freed;  // not given to another filesystem at the same look
  auto root = visible.find("/");
  if (root != visible.end()) {
    next['C'] = DriveOf(*root->second);
    lettered.insert(root->second->device);
  } else {
    // Its filesystem is mounted outside what this process sees: its bind
    // mounts are known by the device alone.
    next['C'] = Drive{"/", "", "", root_device_, 0};
    if (root_device_ != 0) lettered.insert(root_device_);
  }
  // Letters whose filesystem is still where it was keep it, unless it is now the root's.
  for (const auto& [letter, drive] : drives_) {
    if (letter == 'C') continue;
    auto seen = visible.find(drive.directory);
    if (seen != visible.end() && SameMount(drive, *seen->second) && !lettered.count(drive.device)) {
      next[letter] = drive;
      lettered.insert(drive.device);
    } else {
      gone_[letter] = drive;
      freed.insert(letter);
    }
  }
  std::vector<const MountEntry*> others;
  for (const auto& [target, entry] : visible)
    if (target != "/" && HoldsStorage(*entry)) others.push_back(entry);  // in mount point order
  for (const MountEntry* entry : others) {
    if (!lettered.insert(entry->device).second) continue;
    bool placed = false;
    if (auto old = std::find_if(gone_.begin(), gone_.end(),
                                [&](const auto& g) {
                                  return g.second.directory == entry->target &&
                                         g.second.source == entry->source;
                                });
        old != gone_.end() && !next.count(old->first)) {
      next[old->first] = DriveOf(*entry);
      placed = true;
    }
    auto highest_in_use = [&] {
      char highest = next.rbegin()->first;
      for (char letter : freed) highest = std::max(highest, letter);
      return highest;
    };
    for (char letter = static_cast<char>(highest_in_use() + 1); !placed && letter <= 'Z';
         ++letter) {
      next[letter] = DriveOf(*entry);
      placed = true;
    }
    for (char letter = 'D'; !placed && letter <= 'Z'; ++letter) {
      if (next.count(letter) || freed.count(letter)) continue;
      next[letter] = DriveOf(*entry);
      placed = true;
    }
  }
  for (const auto& [letter, drive] : next) gone_.erase(letter);
  drives_ = std::move(next);
  auto same = [](const auto& a, const auto& b) {
    return a.first == b.first && a.second.directory == b.second.directory &&
           a.second.mount_id == b.second.mount_id;
  };
  return !std::equal(before.begin(), before.end(), drives_.begin(), drives_.end(), same);
}

std::map<char, std::string> DrivesFromMounts(const std::vector<MountEntry>& mounts, dev_t root_device) {
  DriveLetters letters(root_device);
  letters.Update(mounts);
  std::map<char, std::string> directories;
  for (const auto& [letter, drive] : letters.Drives()) directories[letter] = drive.directory;
  return directories;
}

MountWatch::MountWatch() : fd_(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

MountWatch::~MountWatch() {
  if (fd_ >= 0) close(fd_);
}

bool MountWatch::Changed() {
  // Without the file there is no telling: read the table every time.
  if (fd_ < 0) return true;
  pollfd watch{fd_, POLLPRI, 0};
  return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0;
}

namespace {

// The mount table's entry of what `canonical` names: by the mount's id where
// the kernel gave one, else the mount of its filesystem's device whose mount
// point holds the path most closely (nullptr when there is none).
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, const FileAnswer& canonical) {
  const MountEntry* found = nullptr;
  for (const auto& entry : mounts) {
    if (canonical.mount_id != 0) {
      if (entry.id == canonical.mount_id) found = &entry;
      continue;
    }
    const std::string& path = canonical.text;
    const bool holds = entry.target == "/" ||
                       (path.rfind(entry.target, 0) == 0 &&
                        (path.size() == entry.target.size() || path[entry.target.size()] == '/'));
    if (entry.device == canonical.device && holds &&
        (!found || entry.target.size() >= found->target.size()))
      found = &entry;
  }
  return found;
}

}  // namespace

hosted::Result<DriveMap> DriveMap::Make(const std::optional<std::vector<DriveSetting>>& fixed,
                                        FileCalls& calls) {
  DriveMap map;
  if (!fixed) {
    map.watch_.emplace();
    const std::vector<MountEntry> mounts = ReadMountTable();
    // Where "/" is no mount point (a chroot), the table does not say which
    // filesystem it is: its device comes from a look at "/" itself.
    if (std::none_of(mounts.begin(), mounts.end(), [](const MountEntry& m) { return m.target == "/"; })) {
      const FileAnswer root = calls.Ask({FileOp::Stat, "/", ""});
      if (root.answered && root.found) map.letters_ = DriveLetters(static_cast<dev_t>(root.device));
    }
    map.letters_.Update(mounts);
    return map;
  }
  const std::vector<MountEntry> mounts = ReadMountTable();
  map.fixed_.emplace();
  std::vector<FileQuestion> questions;
  for (const auto& setting : *fixed) questions.push_back({FileOp::Canonical, setting.directory, ""});
  // Side by side: drives that do not answer hold the start up by one limit at most.
  const std::vector<FileAnswer> answers = calls.AskAll(questions);
  for (size_t i = 0; i < fixed->size(); ++i) {
    const DriveSetting& setting = (*fixed)[i];
    Drive drive;
    drive.directory = setting.directory;
    const FileAnswer& canonical = answers[i];
    // A file or a FIFO is no drive; a directory that is missing or does not
    // answer may still come, and is shown as a missing disk meanwhile.
    if (canonical.answered && canonical.found && !canonical.directory)
      return hosted::Failure{std::string(1, setting.letter) + "=" + hosted::Shown(setting.directory) +
                             " is not a directory"};
    if (canonical.answered) drive.directory = canonical.text;
    if (canonical.answered && canonical.found) {
      drive.mount_id = canonical.mount_id;
      if (const MountEntry* entry = MountOf(mounts, canonical)) {
        drive.fstype = entry->fstype;
        drive.source = entry->source;
        drive.device = entry->device;
      }
    }
    (*map.fixed_)[setting.letter] = drive;
  }
  return map;
}

bool DriveMap::Refresh() {
  if (fixed_ || !watch_->Changed()) return false;
  return letters_.Update(ReadMountTable());
}

std::map<char, std::string> DriveMap::Directories() const {
  std::map<char, std::string> directories;
  for (const auto& [letter, drive] : Drives()) directories[letter] = drive.directory;
  return directories;
}

std::string DriveMap::Listing() const {
  std::string text;
  auto field = [](const std::string& value) { return value.empty() ? std::string("-") : hosted::OctalEscaped(value); };
  for (const auto& [letter, drive] : Drives())
    text += std::string{letter, ':'} + "  " + hosted::OctalEscaped(drive.directory) + "  " + field(drive.fstype) + "  " +
            field(drive.source) + "\n";
  return text;
}

}  // namespace linux_machine
