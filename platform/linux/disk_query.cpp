#include "platform/linux/disk_query.h"

#include <sys/statvfs.h>

#include <limits>

namespace linux_machine {

namespace {
int64_t Bytes(uint64_t blocks, uint64_t block_size) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(blocks, block_size, &bytes) ||
      bytes > uint64_t{std::numeric_limits<int64_t>::max()})
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes);
}
}  // namespace

DiskSpace SpaceFromStatvfs(const struct statvfs& info) {
  const uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
  return {Bytes(info.f_blocks, block), Bytes(info.f_bavail, block)};
}

DiskQueries::DiskQueries(FileCalls& calls, Clock now) : calls_(calls), now_(std::move(now)) {}

DiskSpace DiskQueries::Query(char drive, const std::string& directory, uint64_t mount_id) {
  const auto now = now_();
  if (last_ && last_->drive == drive && last_->directory == directory &&
      last_->mount_id == mount_id && now - last_->at <= ReuseWithin) {
    last_->at = now;
    return last_->space;
  }
  const FileAnswer answer = calls_.Ask(drive, {FileOp::Space, directory, ""});
  DiskSpace space;
  if (answer.answered && answer.found && (mount_id == 0 || answer.mount_id == mount_id))
    space = {answer.size, answer.free};
  last_ = Taken{drive, directory, mount_id, space, now_()};
  return space;
}

}  // namespace linux_machine
