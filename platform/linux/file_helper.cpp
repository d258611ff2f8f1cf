#include "platform/linux/file_helper.h"

#include "platform/linux/disk_query.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace linux_machine {

namespace {

namespace fs = std::filesystem;

// ---- The calls themselves ----------------------------------------------------

struct Facts {
  bool found = false;
  bool directory = false;
  uint64_t mount_id = 0;
};

Facts FactsOf(const std::string& path) {
  Facts facts;
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_MNT_ID, &info) != 0) return facts;
  facts.found = true;
  facts.directory = S_ISDIR(info.stx_mode);
  if (info.stx_mask & STATX_MNT_ID) facts.mount_id = info.stx_mnt_id;
  return facts;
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
  answer.directory = FactsOf(Joined(question.path, found)).directory;
}

}  // namespace

FileAnswer AnswerHere(const FileQuestion& question) {
  FileAnswer answer;
  answer.answered = true;
  switch (question.op) {
    case FileOp::Stat: {
      const Facts facts = FactsOf(question.path);
      answer.found = facts.found;
      answer.directory = facts.directory;
      answer.mount_id = facts.mount_id;
      break;
    }
    case FileOp::Canonical: {
      std::error_code error;
      fs::path canonical = fs::weakly_canonical(question.path, error);
      answer.text = (error ? fs::path(question.path).lexically_normal() : canonical).string();
      while (answer.text.size() > 1 && answer.text.back() == '/') answer.text.pop_back();
      const Facts facts = FactsOf(answer.text);
      answer.found = facts.found;
      answer.directory = facts.directory;
      answer.mount_id = facts.mount_id;
      break;
    }
    case FileOp::FindEntry:
      FindEntry(question, answer);
      break;
    case FileOp::Space: {
      const Facts facts = FactsOf(question.path);
      struct statvfs info {};
      if (!facts.directory || access(question.path.c_str(), R_OK | X_OK) != 0 ||
          statvfs(question.path.c_str(), &info) != 0)
        break;
      const DiskSpace figures = SpaceFromStatvfs(info);
      answer.found = true;
      answer.directory = true;
      answer.mount_id = facts.mount_id;
      answer.size = figures.size;
      answer.free = figures.free;
      break;
    }
  }
  return answer;
}

// ---- The helper and its messages ---------------------------------------------

namespace {

constexpr size_t MaxMessage = 3 * 4096;
constexpr std::chrono::seconds RetryWithoutPidfd{5};

template <typename T>
void Put(std::vector<char>& out, const T& value) {
  const char* bytes = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

template <typename T>
bool Take(const char*& at, const char* end, T& value) {
  if (static_cast<size_t>(end - at) < sizeof value) return false;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return true;
}

bool TakeText(const char*& at, const char* end, std::string& text) {
  uint32_t length = 0;
  if (!Take(at, end, length) || static_cast<size_t>(end - at) < length) return false;
  text.assign(at, length);
  at += length;
  return true;
}

void PutText(std::vector<char>& out, const std::string& text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<char> Encoded(const FileQuestion& question) {
  std::vector<char> out;
  Put(out, question.op);
  PutText(out, question.path);
  PutText(out, question.name);
  return out;
}

bool Decoded(const char* at, const char* end, FileQuestion& question) {
  return Take(at, end, question.op) && TakeText(at, end, question.path) &&
         TakeText(at, end, question.name);
}

std::vector<char> Encoded(const FileAnswer& answer) {
  std::vector<char> out;
  Put(out, answer.found);
  Put(out, answer.directory);
  Put(out, answer.mount_id);
  Put(out, answer.size);
  Put(out, answer.free);
  PutText(out, answer.text.size() > 4096 ? std::string() : answer.text);
  return out;
}

bool Decoded(const char* at, const char* end, FileAnswer& answer) {
  return Take(at, end, answer.found) && Take(at, end, answer.directory) &&
         Take(at, end, answer.mount_id) && Take(at, end, answer.size) &&
         Take(at, end, answer.free) && TakeText(at, end, answer.text);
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
  std::vector<char> buffer(MaxMessage);
  for (;;) {
    const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
    if (got <= 0) _exit(0);
    FileQuestion question;
    FileAnswer answer;
    if (Decoded(buffer.data(), buffer.data() + got, question)) answer = answerer(question);
    const std::vector<char> reply = Encoded(answer);
    if (send(socket, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) _exit(0);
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
    msghdr message{};
    iovec data{&pid, sizeof pid};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (pid > 0) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(header), &pair[0], sizeof(int));
    }
    if (sendmsg(socket, &message, MSG_NOSIGNAL) < 0) _exit(0);
    if (pair[0] >= 0) close(pair[0]);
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

bool HelperFileCalls::StartHelper(Helper& helper) {
  if (spawner_socket_ < 0) return false;
  const char request = 'h';
  if (send(spawner_socket_, &request, 1, MSG_NOSIGNAL) != 1) return false;
  if (!ReadableBy(spawner_socket_, std::chrono::steady_clock::now() + limit_)) return false;
  pid_t pid = -1;
  msghdr message{};
  iovec data{&pid, sizeof pid};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  if (recvmsg(spawner_socket_, &message, MSG_CMSG_CLOEXEC) != sizeof pid || pid <= 0) return false;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return false;
  std::memcpy(&helper.socket, CMSG_DATA(header), sizeof(int));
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

void HelperFileCalls::GiveUpOn(char drive, Helper& helper) {
  // Keep a way to see when its call ends, and forget it.
  Stuck stuck{helper.pidfd >= 0 ? dup(helper.pidfd) : -1, std::chrono::steady_clock::now()};
  if (auto old = stuck_.find(drive); old != stuck_.end() && old->second.pidfd >= 0)
    close(old->second.pidfd);
  stuck_[drive] = stuck;
  KillHelper(helper);
}

bool HelperFileCalls::StillStuck(char drive) {
  auto found = stuck_.find(drive);
  if (found == stuck_.end()) return false;
  bool ended;
  if (found->second.pidfd >= 0) {
    pollfd poll_fd{found->second.pidfd, POLLIN, 0};
    ended = poll(&poll_fd, 1, 0) > 0;
  } else {
    ended = std::chrono::steady_clock::now() - found->second.since > RetryWithoutPidfd;
  }
  if (!ended) return true;
  if (found->second.pidfd >= 0) close(found->second.pidfd);
  stuck_.erase(found);
  return false;
}

bool HelperFileCalls::Send(Helper& helper, const FileQuestion& question) {
  const std::vector<char> message = Encoded(question);
  if (message.size() > MaxMessage) return false;
  if (helper.pid <= 0 && !StartHelper(helper)) return false;
  if (send(helper.socket, message.data(), message.size(), MSG_NOSIGNAL) < 0) {
    KillHelper(helper);  // it died: the next call gets a new one
    return false;
  }
  return true;
}

FileAnswer HelperFileCalls::Receive(Helper& helper) {
  std::vector<char> buffer(MaxMessage);
  const ssize_t got = recv(helper.socket, buffer.data(), buffer.size(), 0);
  FileAnswer answer;
  if (got <= 0 || !Decoded(buffer.data(), buffer.data() + got, answer)) {
    KillHelper(helper);
    return {};
  }
  answer.answered = true;
  return answer;
}

FileAnswer HelperFileCalls::Ask(char drive, const FileQuestion& question,
                                std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  if (StillStuck(drive) || !Send(helper_, question)) return {};
  if (!ReadableBy(helper_.socket, deadline, give_up_)) {
    GiveUpOn(drive, helper_);
    return {};
  }
  return Receive(helper_);
}

std::vector<FileAnswer> HelperFileCalls::AskAll(
    const std::vector<std::pair<char, FileQuestion>>& questions) {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  std::vector<FileAnswer> answers(questions.size());
  std::vector<Helper> helpers(questions.size());
  for (size_t i = 0; i < questions.size(); ++i) {
    if (StillStuck(questions[i].first)) continue;
    if (helper_.pid > 0) std::swap(helpers[i], helper_);  // the first one needs no new helper
    Send(helpers[i], questions[i].second);
  }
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
    if (helpers[i].pid > 0) GiveUpOn(questions[i].first, helpers[i]);
  return answers;
}

HelperFileCalls& ProgramFileCalls() {
  static HelperFileCalls calls;
  return calls;
}

}  // namespace linux_machine
