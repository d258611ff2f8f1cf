#pragma once
// What reaches the program's key reads from a window: keys in the order they
// came, a Ctrl-Break, and the window's closing, which reads as Esc from then on.
//
// Keys typed while a pass runs wait as in a PC's keyboard buffer, which holds
// 15: what comes beyond is lost, silently (the speaker is the program's own),
// except Esc, which takes the newest key's place, so that a flood of keys
// still ends within 15 passes. A held key's auto-repeat adds a key only to an
// empty buffer with a key read waiting, so it never queues up passes.
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/machine.h"

namespace desktop {

class KeyInput {
 public:
  static constexpr std::size_t BufferKeys = 15;

  // A key as the window gave it; `repeat`: the auto-repeat of a key held down.
  void Key(const KeyPress& key, bool repeat = false) {
    if (repeat && !(reading_ && keys_.empty())) return;
    if (keys_.size() < BufferKeys) {
      keys_.push_back(key);
    } else if (key.character == 27 && keys_.back().character != 27) {
      keys_.back() = key;
    }
  }
  // A key read is waiting (true), or has got its key (false).
  void Reading(bool reading) { reading_ = reading; }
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
  bool reading_ = false;
};

}  // namespace desktop
