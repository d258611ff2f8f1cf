/*
 * Asks for a drive's space and keeps the last answer, a failed one too, for the queries right
 * after it.
 */
#include "platform/linux/disk_query.h"

namespace linux_machine {

DiskQueries::DiskQueries(FileCalls& calls, Clock now) : calls_(calls), now_(std::move(now)) {}

DiskSpace DiskQueries::Query(char drive, const std::string& directory, uint64_t mount_id) {
  const auto now = now_();
  if (last_ && last_->drive == drive && last_->directory == directory &&
      last_->mount_id == mount_id && now - last_->at <= ReuseWithin) {
    last_->at = now;
    return last_->space;
  }
  const FileAnswer answer = calls_.Ask({FileOp::Space, directory, ""});
  DiskSpace space;
  if (answer.answered && answer.found && (mount_id == 0 || answer.mount_id == mount_id))
    space = {answer.size, answer.free};
  // The clock is read again because a slow answer could outlast ReuseWithin and be stored already
  // expired.
  last_ = Taken{drive, directory, mount_id, space, now_()};
  return space;
}

}  // namespace linux_machine
