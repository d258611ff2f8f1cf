/*
 * Asks for disk figures on a detached thread per query and waits for the answer no longer than the
 * limit. Query and its worker share one Pending, kept alive by both, so a late answer still has
 * somewhere to land after Query has returned. A timed-out Pending stays in stuck_ under its drive
 * letter and holds off new workers for that drive until it is done.
 */
#include "platform/host/disk_query.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace host {

namespace {
// Saturates at the largest int64_t, so a huge product never turns negative and passes for the -1
// of a failed query.
int64_t Bytes(uint64_t blocks, uint64_t block_size) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(blocks, block_size, &bytes) ||
      bytes > uint64_t{std::numeric_limits<int64_t>::max()})
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes);
}
}  // namespace

DiskSpace StatDirectory(const std::string& directory) {
  struct statvfs info {};
  if (access(directory.c_str(), R_OK | X_OK) != 0 || statvfs(directory.c_str(), &info) != 0)
    return {};
  const uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
  return {Bytes(info.f_blocks, block), Bytes(info.f_bavail, block)};
}

struct DiskQueries::Pending {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  DiskSpace space;
};

DiskQueries::DiskQueries(Stat stat, std::chrono::milliseconds limit)
    : stat_(std::move(stat)), limit_(limit) {}

DiskSpace DiskQueries::Query(char drive, const std::string& directory) {
  if (auto found = stuck_.find(drive); found != stuck_.end()) {
    std::lock_guard lock(found->second->mutex);
    if (!found->second->done) return {};
    // The late answer is dropped, not returned: it may be long out of date, so a new worker asks
    // again.
    stuck_.erase(found);
  }
  auto pending = std::make_shared<Pending>();
  // Detached: a worker stuck in the kernel cannot be stopped, only forgotten.
  std::thread([pending, stat = stat_, directory] {
    // Runs before the lock is taken: wait_for must get the mutex back to return at the limit,
    // which a blocked stat holding it would prevent.
    const DiskSpace space = stat(directory);
    std::lock_guard lock(pending->mutex);
    pending->space = space;
    pending->done = true;
    pending->answered.notify_all();
  }).detach();
  std::unique_lock lock(pending->mutex);
  if (pending->answered.wait_for(lock, limit_, [&] { return pending->done; }))
    return pending->space;
  stuck_[drive] = pending;
  return {};
}

}  // namespace host
