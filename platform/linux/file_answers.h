#pragma once
// The filesystem calls themselves: what a helper process does with each
// question (and what tests do in their own process).
#include "platform/linux/file_calls.h"

struct statvfs;
struct statx;

namespace linux_machine {

// The answer to `question`, asked here and now.
FileAnswer AnswerHere(const FileQuestion& question);

// The figures statvfs gives, the largest count for what does not fit, and
// never more free than the size.
DiskSpace SpaceFromStatvfs(const struct statvfs& info);

// What statx says of a path: whether it is a directory, its mount's id where
// statx gives one (0 where the kernel gives none, before Linux 5.8, and where
// it claims one but gives 0, as qemu-user 7.2 does) and its filesystem's device.
struct PathFacts {
  bool found = false;
  bool directory = false;
  uint64_t mount_id = 0;
  uint64_t device = 0;
};
PathFacts FactsFromStatx(const struct statx& info);

// Calls made in this process, for tests.
class DirectFileCalls final : public FileCalls {
 public:
  FileAnswer Ask(const FileQuestion& question) override { return AnswerHere(question); }
};

}  // namespace linux_machine
