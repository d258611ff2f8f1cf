#pragma once
// What every fuzz target shares: the entry libFuzzer calls, and a check that
// ends the run at once (with what broke) where a sanitizer would see nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

[[noreturn]] inline void Broken(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
  std::abort();
}

inline void Check(bool holds, const char* what, const std::string& detail = "") {
  if (!holds) Broken(what, detail);
}

// A message for a person: one line, no control character (C0, DEL, C1 in UTF-8).
inline void CheckOneLine(const std::string& message, const char* what) {
  for (size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
    Check(c >= 0x20 && c != 0x7F && !(c == 0xC2 && next >= 0x80 && next <= 0x9F), what, message);
  }
}

// The input's pieces between separator bytes.
inline std::vector<std::string> Split(const uint8_t* data, size_t size, char separator) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<char>(data[i]) == separator)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  return pieces;
}

// Reads an input front to back; past its end every read gives zeros.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  bool Empty() const { return at_ == end_; }
  uint8_t Byte() { return at_ < end_ ? *at_++ : 0; }
  template <typename T>
  T Number() {
    T value{};
    for (size_t i = 0; i < sizeof value; ++i)
      value = static_cast<T>((static_cast<uint64_t>(value) << 8) | Byte());
    return value;
  }
  // A text of a length byte's size, cut where the input ends.
  std::string Text() {
    const size_t length = Byte();
    std::string text;
    while (text.size() < length && at_ < end_) text += static_cast<char>(*at_++);
    return text;
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

}  // namespace fuzz
