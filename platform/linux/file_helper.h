#pragma once
// The helper processes that make the host calls that can block on a
// filesystem (a network share or a FUSE daemon that has stopped answering),
// under a time limit: how they are started, asked, given up on and ended.
// A process and not a thread: a thread stuck in an uninterruptible wait keeps
// the whole program from ending, while a helper is killed and replaced, and
// the program ends whatever its helpers do.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/file_answers.h"
#include "platform/linux/file_calls.h"

namespace linux_machine {

// Calls made by a helper process. A spawner process, forked when this is
// made (before any thread starts, so that forking is safe), forks a helper
// whenever one is needed; a helper that does not answer within the limit is
// killed and the next call gets a new one.
class HelperFileCalls final : public FileCalls {
 public:
  using Answerer = FileAnswer (*)(const FileQuestion&);
  explicit HelperFileCalls(std::chrono::milliseconds limit = std::chrono::seconds(1),
                           Answerer answerer = AnswerHere);
  ~HelperFileCalls() override;
  HelperFileCalls(const HelperFileCalls&) = delete;
  HelperFileCalls& operator=(const HelperFileCalls&) = delete;

  FileAnswer Ask(const FileQuestion& question) override { return Ask(question, limit_); }
  // With a limit of its own.
  FileAnswer Ask(const FileQuestion& question, std::chrono::milliseconds limit);
  // Side by side: once a call has not answered within Patience, it and every
  // later one run in a helper of their own, so that stuck ones cost the limit
  // once, however many there are.
  std::vector<FileAnswer> AskAll(const std::vector<FileQuestion>& questions) override;
  static constexpr std::chrono::milliseconds Patience{20};
  // Kills the helpers and the spawner; every later call goes unanswered.
  void Stop();
  // Called every few milliseconds while an answer is awaited; true gives up
  // waiting, as if the limit had passed (the program is ending).
  void WhileWaiting(std::function<bool()> give_up) { give_up_ = std::move(give_up); }
  // How many helpers have been started so far.
  int HelpersStarted() const { return helpers_started_; }

 private:
  struct Helper {
    int socket = -1;
    pid_t pid = -1;
    int pidfd = -1;
  };
  bool StartHelper(Helper& helper, std::chrono::steady_clock::time_point deadline);
  void KillHelper(Helper& helper);
  // The helper did not answer in time: the path is stuck while its call lasts.
  void GiveUpOn(const FileQuestion& question, Helper& helper);
  bool StillStuck(const FileQuestion& question);
  bool Send(Helper& helper, const FileQuestion& question,
            std::chrono::steady_clock::time_point deadline);
  FileAnswer Receive(Helper& helper);

  std::chrono::milliseconds limit_;
  std::function<bool()> give_up_;
  int spawner_socket_ = -1;
  pid_t spawner_pid_ = -1;
  Helper helper_;
  int helpers_started_ = 0;
  // Paths whose helper was killed while stuck (as the question named them,
  // lexically normal). The helper's pidfd becomes readable once the stuck call
  // has ended; without one, the path is tried again after a while.
  struct Stuck {
    int pidfd = -1;
    std::chrono::steady_clock::time_point since;
  };
  std::map<std::string, Stuck> stuck_;
};

// The program's helper, started at the first call: make that call before any
// thread starts.
HelperFileCalls& ProgramFileCalls();

}  // namespace linux_machine
