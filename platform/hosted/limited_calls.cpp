/*
 * Runs each call on a detached worker that shares its Pending with the caller, so the worker can
 * still report after the caller has given up.
 */
#include "platform/hosted/limited_calls.h"

#include <thread>

namespace hosted {

bool LimitedCalls::RunAndWait(char drive, std::function<void()> work) {
  if (auto found = stuck_.find(drive); found != stuck_.end()) {
    std::lock_guard lock(found->second->mutex);
    if (!found->second->done) return false;
    stuck_.erase(found);
  }
  auto pending = std::make_shared<Pending>();
  // Detached: a worker stuck in the kernel cannot be stopped, only forgotten.
  std::thread([pending, work = std::move(work)] {
    work();
    std::lock_guard lock(pending->mutex);
    pending->done = true;
    pending->answered.notify_all();
  }).detach();
  std::unique_lock lock(pending->mutex);
  // The predicate also covers a worker that finished before the wait began.
  if (pending->answered.wait_for(lock, limit_, [&] { return pending->done; })) return true;
  stuck_[drive] = pending;
  return false;
}

}  // namespace hosted
