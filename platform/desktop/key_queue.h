#pragma once
// What reaches the program's key reads from a window: keys in the order they
// came, a Ctrl-Break, and the window's closing, which reads as Esc from then on.
//
// Keys typed while a pass runs wait as in a PC's keyboard buffer, which holds
// 15: what comes beyond is lost, silently (the speaker is the program's own),
// except Esc, which takes the newest key's place, so that a flood of keys
// still ends within 15 passes. A held key's auto-repeat adds a key only to an
// empty buffer with a key read waiting, so it never queues up passes.
//
// Freestanding (<cstddef> and <optional> only, no heap): the web page's
// machine keeps its keys with it too.
#include <cstddef>
#include <optional>

#include "platform/machine.h"

namespace desktop {

class KeyQueue {
 public:
  static constexpr size_t BufferKeys = 15;

  // A key as the window gave it; `repeat`: the auto-repeat of a key held down.
  void Key(const KeyPress& key, bool repeat = false) {
    if (repeat && !(reading_ && count_ == 0)) return;
    if (count_ < BufferKeys) {
      keys_[(first_ + count_++) % BufferKeys] = key;
    } else if (key.character == EscCharacter && Newest().character != EscCharacter) {
      Newest() = key;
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
    if (count_ != 0) {
      const KeyPress key = keys_[first_];
      first_ = (first_ + 1) % BufferKeys;
      --count_;
      return key;
    }
    if (closed_) return KeyPress{EscCharacter, 1, false};
    if (break_pending_) {
      break_pending_ = false;
      return KeyPress{0, 0, true};
    }
    return std::nullopt;
  }
  // Esc typed and not yet read, the window closed, or a Ctrl-Break waiting.
  bool EndAsked() const {
    if (closed_ || break_pending_) return true;
    for (size_t i = 0; i < count_; ++i)
      if (keys_[(first_ + i) % BufferKeys].character == EscCharacter) return true;
    return false;
  }
  // Whether a Ctrl-Break came since it was last asked.
  bool TakeBreak() {
    const bool pending = break_pending_;
    break_pending_ = false;
    return pending;
  }

 private:
  KeyPress& Newest() { return keys_[(first_ + count_ - 1) % BufferKeys]; }

  KeyPress keys_[BufferKeys];  // a ring: count_ keys from first_ on
  size_t first_ = 0, count_ = 0;
  bool break_pending_ = false;
  bool closed_ = false;
  bool reading_ = false;
};

}  // namespace desktop
