#pragma once
// The places of the picture where a click means a key, as the program declared
// them while drawing (its drive buttons). Forgotten when the program starts a
// new pass, so a button that is no longer drawn is no longer clickable.
//
// Freestanding (<cstddef>, <cstdint> and <optional> only, no heap): the web
// page's machine keeps its hotspots with it too.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace desktop {

struct Hotspot {
  int left = 0, top = 0, right = 0, bottom = 0;  // both corners included
  uint8_t key = 0;
};

class Hotspots {
 public:
  // One a drive letter: the program declares no others.
  static constexpr size_t Most = 26;

  void Forget() { count_ = 0; }
  // A later declaration of the same key replaces the earlier one; one beyond
  // Most keys is left out.
  void Declare(const Hotspot& spot) {
    for (size_t i = 0; i < count_; ++i)
      if (spots_[i].key == spot.key) {
        spots_[i] = spot;
        return;
      }
    if (count_ < Most) spots_[count_++] = spot;
  }
  // The key of the hotspot under screen pixel (x, y), if any.
  std::optional<uint8_t> KeyAt(int x, int y) const {
    for (const Hotspot& s : *this)
      if (x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return s.key;
    return std::nullopt;
  }
  bool Has(uint8_t key) const {
    for (const Hotspot& s : *this)
      if (s.key == key) return true;
    return false;
  }
  // In the order they were first declared.
  const Hotspot* begin() const { return spots_; }
  const Hotspot* end() const { return spots_ + count_; }

 private:
  Hotspot spots_[Most];
  size_t count_ = 0;
};

}  // namespace desktop
