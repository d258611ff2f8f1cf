#pragma once
// Calls that may block on a drive (a dead network share, a drive without its
// medium) run in a worker and are given up after a limit, so that the program
// never hangs on them. A drive whose call is still stuck answers at once.
//
// The worker is started with the object, before any window, and kept for the
// next call: under Wine a thread made while the window is up was seen not to
// start until the window's thread stopped waiting for it, past the limit. Only
// a worker left stuck is replaced.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace hosted {

class LimitedCalls {
 public:
  explicit LimitedCalls(std::chrono::milliseconds limit = std::chrono::seconds(1));
  LimitedCalls(LimitedCalls&&) noexcept = default;
  LimitedCalls& operator=(LimitedCalls&&) noexcept = default;
  LimitedCalls(const LimitedCalls&) = delete;
  LimitedCalls& operator=(const LimitedCalls&) = delete;
  ~LimitedCalls();

  // The call's answer; nullopt when it takes longer than the limit, and at once
  // while an earlier call on the same drive is still stuck.
  template <class T>
  std::optional<T> Run(char drive, std::function<T()> call) {
    auto answer = std::make_shared<std::optional<T>>();
    if (!RunAndWait(drive, [call = std::move(call), answer] { *answer = call(); })) return std::nullopt;
    return *answer;
  }

 private:
  struct Pending {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
  };
  // What a worker thread waits on: its next call, or the word to end.
  struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool end = false;
  };
  bool RunAndWait(char drive, std::function<void()> work);
  static std::shared_ptr<Worker> StartWorker();
  static void Stop(Worker& worker);

  std::chrono::milliseconds limit_;
  std::map<char, std::shared_ptr<Pending>> stuck_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace hosted
