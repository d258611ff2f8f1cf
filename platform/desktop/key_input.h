#pragma once
// What reaches the program's key reads from a window: keys in the order they
// came, a Ctrl-Break, and the window's closing, which reads as Esc from then on.
#include <deque>
#include <optional>

#include "platform/machine.h"

namespace desktop {

class KeyInput {
 public:
  void Key(const KeyPress& key) { keys_.push_back(key); }
  void Break() { break_pending_ = true; }
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

  // What a waiting key read gets now: the next key; Esc once the window is
  // closed; the Ctrl-Break; nullopt while there is nothing yet.
  std::optional<KeyPress> Next() {
    if (!keys_.empty()) {
      const KeyPress key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (closed_) return KeyPress{27, 1, false};
    if (break_pending_) {
      break_pending_ = false;
      return KeyPress{0, 0, true};
    }
    return std::nullopt;
  }
  // Esc typed and not yet read, the window closed, or a Ctrl-Break waiting.
  bool EndAsked() const {
    if (closed_ || break_pending_) return true;
    for (const auto& key : keys_)
      if (key.character == 27) return true;
    return false;
  }
  // Whether a Ctrl-Break came since it was last asked.
  bool TakeBreak() {
    const bool pending = break_pending_;
    break_pending_ = false;
    return pending;
  }

 private:
  std::deque<KeyPress> keys_;
  bool break_pending_ = false;
  bool closed_ = false;
};

}  // namespace desktop
