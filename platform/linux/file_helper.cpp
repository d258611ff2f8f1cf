#include "platform/linux/file_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/file_wire.h"

namespace linux_machine {

namespace {

constexpr std::chrono::seconds RetryWithoutPidfd{5};

// A path as a stuck call is kept by: "." and ".." and doubled slashes
// resolved, no trailing slash.
std::string LexicalPath(const std::string& path) {
  std::string text = std::filesystem::path(path).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Whether `path` is `stuck` or lies below it, so that its call would walk through it.
bool Within(const std::string& path, const std::string& stuck) {
  return path == stuck || stuck == "/" || path.rfind(stuck + "/", 0) == 0;
}

// Dies with its parent, ignores what the terminal sends to the program's
// group (the program handles that), holds none of the program's output open,
// so that a stuck helper never keeps a reader of it waiting, and sits at "/",
// so that it never holds a filesystem busy.
void BecomeQuiet(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  [[maybe_unused]] const int ignored = chdir("/");
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2 && null >= 0; ++fd) dup2(null, fd);
  if (null > 2) close(null);
}

[[noreturn]] void ServeQuestions(int socket, HelperFileCalls::Answerer answerer) {
  for (;;) {
    const std::vector<char> message = ReceiveMessage(socket);
    if (message.empty()) _exit(0);
    FileAnswer answer;
    if (const auto question = DecodedQuestion(message)) answer = answerer(*question);
    if (!SendMessage(socket, Encoded(answer))) _exit(0);
  }
}

// The spawner: one byte asks for a helper, the answer is its pid with one end
// of its socket.
[[noreturn]] void ServeSpawns(int socket, HelperFileCalls::Answerer answerer) {
  signal(SIGCHLD, SIG_IGN);  // helpers are reaped by the kernel
  const pid_t self = getpid();
  for (;;) {
    char request = 0;
    if (recv(socket, &request, 1, 0) <= 0) _exit(0);
    int pair[2];
    pid_t pid = -1;
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) == 0) {
      pid = fork();
      if (pid == 0) {
        close(socket);
        close(pair[0]);
        BecomeQuiet(self);
        ServeQuestions(pair[1], answerer);
      }
      close(pair[1]);
    } else {
      pair[0] = -1;
    }
    const bool sent = SendWithDescriptor(socket, &pid, sizeof pid, pid > 0 ? pair[0] : -1);
    if (pair[0] >= 0) close(pair[0]);
    if (!sent) _exit(0);
  }
}

int PidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits for `fd` to be readable until `deadline`, or until `give_up` says so.
bool ReadableBy(int fd, std::chrono::steady_clock::time_point deadline,
                const std::function<bool()>& give_up = {}) {
  constexpr int64_t Slice_ms = 10;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    int64_t wait_ms = std::max<int64_t>(left.count(), 0);
    if (give_up) wait_ms = std::min(wait_ms, Slice_ms);
    pollfd poll_fd{fd, POLLIN, 0};
    const int ready = poll(&poll_fd, 1, static_cast<int>(wait_ms));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (give_up && give_up()) return false;
  }
}

}  // namespace

HelperFileCalls::HelperFileCalls(std::chrono::milliseconds limit, Answerer answerer)
    : limit_(limit) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(pair[0]);
    BecomeQuiet(parent);
    ServeSpawns(pair[1], answerer);
  }
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    return;
  }
  spawner_socket_ = pair[0];
  spawner_pid_ = pid;
}

HelperFileCalls::~HelperFileCalls() { Stop(); }

void HelperFileCalls::Stop() {
  KillHelper(helper_);
  for (auto& [drive, stuck] : stuck_)
    if (stuck.pidfd >= 0) close(stuck.pidfd);
  stuck_.clear();
  if (spawner_pid_ > 0) {
    kill(spawner_pid_, SIGKILL);
    close(spawner_socket_);
    // The spawner forks and answers only; it never waits on a filesystem.
    waitpid(spawner_pid_, nullptr, 0);
  }
  spawner_pid_ = -1;
  spawner_socket_ = -1;
}

bool HelperFileCalls::StartHelper(Helper& helper, std::chrono::steady_clock::time_point deadline) {
  if (spawner_socket_ < 0) return false;
  const char request = 'h';
  if (send(spawner_socket_, &request, 1, MSG_NOSIGNAL) != 1) return false;
  if (!ReadableBy(spawner_socket_, deadline)) return false;
  pid_t pid = -1;
  int socket = -1;
  if (!ReceiveWithDescriptor(spawner_socket_, &pid, sizeof pid, socket) || pid <= 0 || socket < 0) {
    if (socket >= 0) close(socket);
    return false;
  }
  helper.socket = socket;
  helper.pid = pid;
  // The helper cannot end before its socket closes, so the pid is still its own.
  helper.pidfd = PidFd(pid);
  ++helpers_started_;
  return true;
}

void HelperFileCalls::KillHelper(Helper& helper) {
  if (helper.pid <= 0) return;
  if (helper.pidfd >= 0)
    syscall(SYS_pidfd_send_signal, helper.pidfd, SIGKILL, nullptr, 0);
  else
    kill(helper.pid, SIGKILL);
  close(helper.socket);
  if (helper.pidfd >= 0) close(helper.pidfd);
  helper = Helper{};
}

void HelperFileCalls::GiveUpOn(const FileQuestion& question, Helper& helper) {
  // Keep a way to see when its call ends, and forget it.
  Stuck stuck{helper.pidfd >= 0 ? dup(helper.pidfd) : -1, std::chrono::steady_clock::now()};
  const std::string path = LexicalPath(question.path);
  if (auto old = stuck_.find(path); old != stuck_.end() && old->second.pidfd >= 0)
    close(old->second.pidfd);
  stuck_[path] = stuck;
  KillHelper(helper);
}

bool HelperFileCalls::StillStuck(const FileQuestion& question) {
  const std::string path = LexicalPath(question.path);
  bool stuck = false;
  for (auto it = stuck_.begin(); it != stuck_.end();) {
    if (!Within(path, it->first)) {
      ++it;
      continue;
    }
    bool ended;
    if (it->second.pidfd >= 0) {
      pollfd poll_fd{it->second.pidfd, POLLIN, 0};
      ended = poll(&poll_fd, 1, 0) > 0;
    } else {
      ended = std::chrono::steady_clock::now() - it->second.since > RetryWithoutPidfd;
    }
    if (!ended) {
      stuck = true;
      ++it;
      continue;
    }
    if (it->second.pidfd >= 0) close(it->second.pidfd);
    it = stuck_.erase(it);
  }
  return stuck;
}

bool HelperFileCalls::Send(Helper& helper, const FileQuestion& question,
                           std::chrono::steady_clock::time_point deadline) {
  const std::vector<char> message = Encoded(question);
  if (message.size() > MaxFileMessage) return false;
  if (helper.pid <= 0 && !StartHelper(helper, deadline)) return false;
  if (!SendMessage(helper.socket, message)) {
    KillHelper(helper);  // it died: the next call gets a new one
    return false;
  }
  return true;
}

FileAnswer HelperFileCalls::Receive(Helper& helper) {
  const auto answer = DecodedAnswer(ReceiveMessage(helper.socket));
  if (!answer) {
    KillHelper(helper);
    return {};
  }
  return *answer;
}

FileAnswer HelperFileCalls::Ask(const FileQuestion& question, std::chrono::milliseconds limit) {
  // One limit for the whole call, a new helper's start included.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  if (StillStuck(question) || !Send(helper_, question, deadline)) return {};
  if (!ReadableBy(helper_.socket, deadline, give_up_)) {
    GiveUpOn(question, helper_);
    return {};
  }
  return Receive(helper_);
}

std::vector<FileAnswer> HelperFileCalls::AskAll(const std::vector<FileQuestion>& questions) {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  std::vector<FileAnswer> answers(questions.size());
  std::vector<Helper> helpers(questions.size());
  // One helper answers them in turn while it answers at once (a new helper's
  // start costs more than a call); the first one it is slow on keeps it, and
  // every later one gets a helper of its own.
  size_t next = 0;
  for (; next < questions.size(); ++next) {
    if (StillStuck(questions[next]) || !Send(helper_, questions[next], deadline)) continue;
    if (!ReadableBy(helper_.socket, std::min(deadline, std::chrono::steady_clock::now() + Patience))) {
      std::swap(helpers[next++], helper_);
      break;
    }
    answers[next] = Receive(helper_);
  }
  for (; next < questions.size(); ++next)
    if (!StillStuck(questions[next])) Send(helpers[next], questions[next], deadline);
  for (;;) {
    std::vector<pollfd> waiting;
    for (const Helper& helper : helpers)
      if (helper.pid > 0) waiting.push_back({helper.socket, POLLIN, 0});
    if (waiting.empty()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
      break;
    for (size_t i = 0; i < helpers.size(); ++i) {
      if (helpers[i].pid <= 0) continue;
      pollfd ready{helpers[i].socket, POLLIN, 0};
      if (poll(&ready, 1, 0) <= 0) continue;
      answers[i] = Receive(helpers[i]);
      // An answered helper is kept for the next calls; one is enough.
      if (helpers[i].pid > 0) {
        if (helper_.pid <= 0)
          std::swap(helper_, helpers[i]);
        else
          KillHelper(helpers[i]);
      }
    }
  }
  for (size_t i = 0; i < helpers.size(); ++i)
    if (helpers[i].pid > 0) GiveUpOn(questions[i], helpers[i]);
  return answers;
}

HelperFileCalls& ProgramFileCalls() {
  static HelperFileCalls calls;
  return calls;
}

}  // namespace linux_machine
