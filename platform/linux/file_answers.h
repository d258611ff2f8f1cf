#pragma once
// The filesystem calls themselves: what a helper process does with each
// question (and what tests do in their own process).
#include "platform/linux/file_calls.h"

struct statvfs;

namespace linux_machine {

// The answer to `question`, asked here and now.
FileAnswer AnswerHere(const FileQuestion& question);

// The figures statvfs gives, the largest count for what does not fit, and
// never more free than the size.
DiskSpace SpaceFromStatvfs(const struct statvfs& info);

// Calls made in this process, for tests.
class DirectFileCalls final : public FileCalls {
 public:
  FileAnswer Ask(const FileQuestion& question) override { return AnswerHere(question); }
};

}  // namespace linux_machine
