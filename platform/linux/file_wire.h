#pragma once
// How questions and answers travel between the program and its helpers: one
// datagram each on a SOCK_SEQPACKET socket, and descriptors passed beside a
// few bytes of data.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/linux/file_calls.h"

namespace linux_machine {

// The largest message either side sends: a question with two texts of up to 4 KB.
constexpr size_t MaxFileMessage = size_t{3} * 4096;

std::vector<char> Encoded(const FileQuestion& question);
std::vector<char> Encoded(const FileAnswer& answer);
std::optional<FileQuestion> DecodedQuestion(const std::vector<char>& message);
std::optional<FileAnswer> DecodedAnswer(const std::vector<char>& message);

// One message, empty when the peer has gone or the message is damaged.
bool SendMessage(int socket, const std::vector<char>& message);
std::vector<char> ReceiveMessage(int socket);

// `size` bytes of data with descriptor `fd` beside them (-1: none), and back:
// the received descriptor is close-on-exec, -1 when none came.
bool SendWithDescriptor(int socket, const void* data, size_t size, int fd);
bool ReceiveWithDescriptor(int socket, void* data, size_t size, int& fd);

}  // namespace linux_machine
