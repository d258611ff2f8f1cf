#include "platform/hosted/limited_calls.h"

#include <thread>
#include <utility>

namespace hosted {

LimitedCalls::LimitedCalls(std::chrono::milliseconds limit) : limit_(limit), worker_(StartWorker()) {}

LimitedCalls::~LimitedCalls() {
  if (worker_) Stop(*worker_);
}

// Detached: a worker stuck in the kernel cannot be stopped, only forgotten; an
// idle one ends when told.
std::shared_ptr<LimitedCalls::Worker> LimitedCalls::StartWorker() {
  auto worker = std::make_shared<Worker>();
  std::thread([worker] {
    std::unique_lock lock(worker->mutex);
    for (;;) {
      worker->wake.wait(lock, [&] { return worker->job || worker->end; });
      if (!worker->job) return;
      auto job = std::exchange(worker->job, nullptr);
      lock.unlock();
      job();
      lock.lock();
    }
  }).detach();
  return worker;
}

void LimitedCalls::Stop(Worker& worker) {
  std::lock_guard lock(worker.mutex);
  worker.end = true;
  worker.wake.notify_all();
}

bool LimitedCalls::RunAndWait(char drive, std::function<void()> work) {
  if (auto found = stuck_.find(drive); found != stuck_.end()) {
    std::lock_guard lock(found->second->mutex);
    if (!found->second->done) return false;
    stuck_.erase(found);
  }
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(worker_->mutex);
    worker_->job = [pending, work = std::move(work)] {
      work();
      std::lock_guard done_lock(pending->mutex);
      pending->done = true;
      pending->answered.notify_all();
    };
    worker_->wake.notify_all();
  }
  std::unique_lock lock(pending->mutex);
  if (pending->answered.wait_for(lock, limit_, [&] { return pending->done; })) return true;
  // The worker ends once its call comes back; the next call has a new one.
  stuck_[drive] = pending;
  Stop(*worker_);
  worker_ = StartWorker();
  return false;
}

}  // namespace hosted
