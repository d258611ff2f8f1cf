/*
 * Turns questions and answers into flat byte messages and back, and moves those messages and
 * single descriptors over sockets. Encoding appends fields to a vector; decoding takes them
 * through a bounds-checked cursor, so each pair of functions must list the same fields in the same
 * order. A failed receive gives an empty vector, which the decoders reject, so a lost peer and a
 * broken message reach the caller alike.
 */
#include "platform/linux/file_wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace linux_machine {

namespace {

// A text longer than this is not sent: no path the program asks about is.
constexpr size_t LongestText = 4096;

// Copies the value's raw bytes in the host's own layout, which works because both ends are forks
// of one program. T must be trivially copyable and hold no pointers.
template <typename T>
void Put(std::vector<char>& out, const T& value) {
  const char* bytes = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// The length goes first as four bytes, so "abc" takes seven bytes and no terminator is needed.
void PutText(std::vector<char>& out, const std::string& text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads a message front to back; any read past its end fails the whole message.
class Reader {
 public:
  explicit Reader(const std::vector<char>& message)
      : at_(message.data()), end_(message.data() + message.size()) {}
  template <typename T>
  bool Take(T& value) {
    if (static_cast<size_t>(end_ - at_) < sizeof value) return false;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  // A flag travels as one byte, 0 or 1; anything else is a broken message.
  bool TakeFlag(bool& flag) {
    uint8_t byte = 0;
    if (!Take(byte) || byte > 1) return false;
    flag = byte == 1;
    return true;
  }
  bool TakeText(std::string& text) {
    uint32_t length = 0;
    // The length is checked against what is left before it is used: a claim of 10 with 4 bytes
    // remaining fails and leaves `text` untouched.
    if (!Take(length) || static_cast<size_t>(end_ - at_) < length) return false;
    text.assign(at_, length);
    at_ += length;
    return true;
  }
  bool AtEnd() const { return at_ == end_; }

 private:
  const char* at_;
  const char* end_;
};

}  // namespace

std::vector<char> Encoded(const FileQuestion& question) {
  std::vector<char> out;
  Put(out, question.op);
  PutText(out, question.path);
  PutText(out, question.name);
  return out;
}

std::optional<FileQuestion> DecodedQuestion(const std::vector<char>& message) {
  FileQuestion question;
  Reader in(message);
  // Bytes left over after the last field also reject the message.
  if (!in.Take(question.op) || !in.TakeText(question.path) || !in.TakeText(question.name) ||
      !in.AtEnd())
    return std::nullopt;
  return question;
}

std::vector<char> Encoded(const FileAnswer& answer) {
  std::vector<char> out;
  Put(out, static_cast<uint8_t>(answer.found));
  Put(out, static_cast<uint8_t>(answer.directory));
  Put(out, answer.mount_id);
  Put(out, answer.device);
  Put(out, answer.size);
  Put(out, answer.free);
  // A text of 4096 bytes still goes; one of 4097 arrives empty, with the other fields intact.
  PutText(out, answer.text.size() > LongestText ? std::string() : answer.text);
  return out;
}

std::optional<FileAnswer> DecodedAnswer(const std::vector<char>& message) {
  FileAnswer answer;
  Reader in(message);
  if (!in.TakeFlag(answer.found) || !in.TakeFlag(answer.directory) || !in.Take(answer.mount_id) ||
      !in.Take(answer.device) || !in.Take(answer.size) || !in.Take(answer.free) || !in.TakeText(answer.text) ||
      !in.AtEnd())
    return std::nullopt;
  // This flag does not travel: it is set only once the whole message has decoded.
  answer.answered = true;
  return answer;
}

bool SendMessage(int socket, const std::vector<char>& message) {
  if (message.size() > MaxFileMessage) return false;
  // MSG_NOSIGNAL turns a vanished peer into a false return instead of a SIGPIPE that could end the
  // process.
  return send(socket, message.data(), message.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(message.size());
}

std::vector<char> ReceiveMessage(int socket) {
  std::vector<char> buffer(MaxFileMessage);
  const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
  // A closed peer (0) and an error (-1) both become an empty message.
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buffer;
}

bool SendWithDescriptor(int socket, const void* data, size_t size, int fd) {
  msghdr message{};
  iovec part{const_cast<void*>(data), size};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // The kernel takes its own reference to the descriptor on sending, so the caller still owns `fd`
  // and may close it afterwards.
  if (fd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
  }
  return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

bool ReceiveWithDescriptor(int socket, void* data, size_t size, int& fd) {
  fd = -1;
  msghdr message{};
  iovec part{data, size};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); got >= 0 && header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len >= CMSG_LEN(sizeof(int)))
      std::memcpy(&fd, CMSG_DATA(header), sizeof(int));
  }
  // True may still come with `fd` at -1, when the sender attached none.
  if (got == static_cast<ssize_t>(size) && (message.msg_flags & MSG_CTRUNC) == 0) return true;
  // A descriptor that came with short data is already open here, so it is closed rather than
  // leaked.
  if (fd >= 0) close(fd);
  fd = -1;
  return false;
}

}  // namespace linux_machine
