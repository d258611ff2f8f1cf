#include "platform/linux/file_answers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>

// A 32-bit count would make statvfs fail on a filesystem of more than 2^32
// blocks (the build sets _FILE_OFFSET_BITS=64 for 32-bit systems).
static_assert(sizeof(fsblkcnt_t) == 8 && sizeof(off_t) == 8);

namespace linux_machine {

namespace {

namespace fs = std::filesystem;

// What a path is and where it lies, from what the kernel already holds: the
// walk to it still asks each filesystem whether its names exist, but the type
// and the mount need no further call (a FUSE daemon or an NFS server is not
// asked for attributes).
PathFacts FactsOf(int at, const char* path, int flags = 0) {
  struct statx info {};
  if (statx(at, path, flags | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_MNT_ID, &info) != 0)
    return {};
  return FactsFromStatx(info);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Joined(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

void FindEntry(const FileQuestion& question, FileAnswer& answer) {
  struct stat info {};
  std::string found;
  if (lstat(Joined(question.path, question.name).c_str(), &info) == 0) {
    found = question.name;
  } else if (DIR* dir = opendir(question.path.c_str())) {
    const std::string wanted = Lower(question.name);
    while (dirent* entry = readdir(dir)) {
      if (Lower(entry->d_name) == wanted) {
        found = entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  if (found.empty()) return;
  answer.found = true;
  answer.text = found;
  answer.directory = FactsOf(AT_FDCWD, Joined(question.path, found).c_str()).directory;
}

int64_t Bytes(uint64_t blocks, uint64_t block_size) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(blocks, block_size, &bytes) ||
      bytes > uint64_t{std::numeric_limits<int64_t>::max()})
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes);
}

}  // namespace

PathFacts FactsFromStatx(const struct statx& info) {
  PathFacts facts;
  facts.found = true;
  facts.directory = S_ISDIR(info.stx_mode);
  // Mount ids start at 1: a 0 is no id, whatever the mask claims.
  if (info.stx_mask & STATX_MNT_ID) facts.mount_id = info.stx_mnt_id;
  // The device is in every answer, asked for or not.
  facts.device = makedev(info.stx_dev_major, info.stx_dev_minor);
  return facts;
}

DiskSpace SpaceFromStatvfs(const struct statvfs& info) {
  const uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
  const int64_t size = Bytes(info.f_blocks, block);
  // A filesystem that claims more available than it holds is taken at its
  // size, as a PC's DOS never answers otherwise: the shares stay within 0-100.
  return {size, std::min(size, Bytes(info.f_bavail, block))};
}

FileAnswer AnswerHere(const FileQuestion& question) {
  FileAnswer answer;
  answer.answered = true;
  switch (question.op) {
    case FileOp::Stat: {
      const PathFacts facts = FactsOf(AT_FDCWD, question.path.c_str());
      answer.found = facts.found;
      answer.directory = facts.directory;
      answer.mount_id = facts.mount_id;
      answer.device = facts.device;
      break;
    }
    case FileOp::Canonical: {
      std::error_code error;
      fs::path canonical = fs::weakly_canonical(question.path, error);
      answer.text = (error ? fs::path(question.path).lexically_normal() : canonical).string();
      while (answer.text.size() > 1 && answer.text.back() == '/') answer.text.pop_back();
      const PathFacts facts = FactsOf(AT_FDCWD, answer.text.c_str());
      answer.found = facts.found;
      answer.directory = facts.directory;
      answer.mount_id = facts.mount_id;
      answer.device = facts.device;
      break;
    }
    case FileOp::FindEntry:
      FindEntry(question, answer);
      break;
    case FileOp::Space: {
      // One call that reaches the filesystem, the statvfs: the directory is
      // held by a path descriptor (which opens nothing on the filesystem), so
      // that the figures and the mount they are checked against are of the
      // same directory, and its mount comes from what the kernel holds.
      const int directory = open(question.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (directory < 0) break;
      const PathFacts facts = FactsOf(directory, "", AT_EMPTY_PATH);
      struct statvfs info {};
      if (facts.directory && fstatvfs(directory, &info) == 0) {
        const DiskSpace figures = SpaceFromStatvfs(info);
        answer.found = true;
        answer.directory = true;
        answer.mount_id = facts.mount_id;
        answer.device = facts.device;
        answer.size = figures.size;
        answer.free = figures.free;
      }
      close(directory);
      break;
    }
  }
  return answer;
}

}  // namespace linux_machine
