#include "platform/linux/disk_query.h"

namespace linux_machine {

DiskQueries::DiskQueries(FileCalls& calls, Clock now) : calls_(calls), now_(std::move(now)) {}

namespace {

// Whether the answer comes from the drive's own mount: by the mount's id where
// the kernel gives one, else by the filesystem's device number, as the mount
// table has it (what lies beneath an unmounted drive is another filesystem).
bool OnTheMount(const FileAnswer& answer, uint64_t mount_id, uint64_t device) {
  if (answer.mount_id != 0 && mount_id != 0) return answer.mount_id == mount_id;
  return device == 0 || answer.device == device;
}

}  // namespace

DiskSpace DiskQueries::Query(char drive, const std::string& directory, uint64_t mount_id,
                             uint64_t device) {
  const auto now = now_();
  if (last_ && last_->drive == drive && last_->directory == directory &&
      last_->mount_id == mount_id && last_->device == device && now - last_->at <= ReuseWithin) {
    last_->at = now;
    return last_->space;
  }
  const FileAnswer answer = calls_.Ask({FileOp::Space, directory, ""});
  DiskSpace space;
  if (answer.answered && answer.found && OnTheMount(answer, mount_id, device))
    space = {answer.size, answer.free};
  last_ = Taken{drive, directory, mount_id, device, space, now_()};
  return space;
}

}  // namespace linux_machine
