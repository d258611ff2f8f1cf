#pragma once
// What a hosted call that may fail gives back: its value, or a one-line text
// saying why not. Passed up to the program's main, which writes it once.
#include <optional>
#include <string>
#include <utility>

namespace hosted {

// A failure on its way back: `return Failure{"no wl_shm"};` fits any Result.
struct Failure {
  std::string error;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.error)) {}

  explicit operator bool() const { return value_.has_value(); }
  // The value; only when there is one.
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why it failed; empty when it did not.
  const std::string& Error() const { return error_; }
  // The same failure, to hand on as a Result of another type.
  Failure Failed() const { return {error_}; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// A call that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.error)), failed_(true) {}

  explicit operator bool() const { return !failed_; }
  const std::string& Error() const { return error_; }
  Failure Failed() const { return {error_}; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace hosted
