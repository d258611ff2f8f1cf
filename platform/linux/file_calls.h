#pragma once
// What the DOS view, the drive map and the disk queries ask of the host's
// filesystems, and the interface they ask it through. The calls themselves are
// made in file_answers.cpp, in a helper process (file_helper.h) or, in tests,
// here and now.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosted/disk_space.h"

namespace linux_machine {

enum class FileOp : uint8_t {
  Stat,       // does `path` exist, is it a directory, on which mount
  Canonical,  // `path` with symbolic links, "." and ".." resolved as far as it exists
  FindEntry,  // the entry `name` of directory `path`: exactly, else without regard to case
  Space,      // size and free bytes of the filesystem of directory `path`
};

// Size and free bytes of a drive: total blocks and the blocks available to the
// user (f_bavail), each times f_frsize.
using hosted::DiskSpace;

struct FileQuestion {
  FileOp op = FileOp::Stat;
  std::string path;
  std::string name;
};

struct FileAnswer {
  bool answered = false;   // false: no answer within the limit
  bool found = false;      // the path (or entry) exists; Space: the figures could be read
  bool directory = false;  // what it names is a directory (through symbolic links)
  uint64_t mount_id = 0;   // the mount it lies on, as /proc/self/mountinfo numbers it; 0 unknown
  uint64_t device = 0;     // the device number of its filesystem (st_dev); where the mount id
                           // is unknown, what names its mount in the mount table
  int64_t size = -1;       // Space: total blocks times f_frsize
  int64_t free = -1;       // Space: blocks available to the user times f_frsize
  std::string text;        // Canonical: the path; FindEntry: the name as the host spells it
};

// Where the DOS view, the drive map and the disk queries make their calls.
// What a call may be stuck on is the path it names: once a call on a path
// finds no answer, later calls on that path or below it find none at once
// while the call stays stuck, and every other path is still asked. So a
// drive is unreadable only when its own directory does not answer, never
// because a path of no drive (a working directory, a PATH entry) hangs.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual FileAnswer Ask(const FileQuestion& question) = 0;
  // Several calls at once, under one limit between them all.
  virtual std::vector<FileAnswer> AskAll(const std::vector<FileQuestion>& questions) {
    std::vector<FileAnswer> answers;
    answers.reserve(questions.size());
    for (const auto& question : questions) answers.push_back(Ask(question));
    return answers;
  }
};

}  // namespace linux_machine
