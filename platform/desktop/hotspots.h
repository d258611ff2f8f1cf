#pragma once
// The places of the picture where a click means a key, as the program declared
// them while drawing (its drive buttons). Forgotten when the program starts a
// new pass, so a button that is no longer drawn is no longer clickable.
#include <cstdint>
#include <optional>
#include <vector>

namespace desktop {

struct Hotspot {
  int left = 0, top = 0, right = 0, bottom = 0;  // both corners included
  uint8_t key = 0;
};

class Hotspots {
 public:
  void Forget() { spots_.clear(); }
  // A later declaration of the same key replaces the earlier one.
  void Declare(const Hotspot& spot) {
    for (auto& known : spots_)
      if (known.key == spot.key) {
        known = spot;
        return;
      }
    spots_.push_back(spot);
  }
  // The key of the hotspot under screen pixel (x, y), if any.
  std::optional<uint8_t> KeyAt(int x, int y) const {
    for (const auto& s : spots_)
      if (x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return s.key;
    return std::nullopt;
  }
  const std::vector<Hotspot>& All() const { return spots_; }

 private:
  std::vector<Hotspot> spots_;
};

}  // namespace desktop
