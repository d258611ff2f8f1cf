#pragma once
// What of the emulated screen was drawn since the window last showed it, kept
// row by row and handed over as a few rectangles, so that a present costs what
// changed rather than the whole window.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace desktop {

// In screen pixels; w and h are at least 1.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class ChangedArea {
 public:
  // A new screen: nothing changed yet.
  void Reset(int width, int height) {
    width_ = width;
    rows_.assign(static_cast<size_t>(std::max(height, 0)), Span{});
    any_ = false;
  }
  // Pixels x1..x2 of row y were written (clipped to the screen).
  void Add(int y, int x1, int x2) {
    if (y < 0 || y >= static_cast<int>(rows_.size())) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width_ - 1);
    if (x1 > x2) return;
    Span& row = rows_[static_cast<size_t>(y)];
    row.first = row.empty() ? x1 : std::min(row.first, x1);
    row.last = row.empty() ? x2 : std::max(row.last, x2);
    any_ = true;
  }
  void AddRect(int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y) Add(y, left, right);
  }
  bool Empty() const { return !any_; }

  // The changed rows as rectangles, each run of changed rows one rectangle as
  // wide as its widest row; where there are more runs than `limit`, the runs
  // closest to each other are joined. Afterwards nothing is changed.
  std::vector<ScreenRect> Take(size_t limit = 16) {
    std::vector<ScreenRect> rects;
    if (!any_) return rects;
    const int height = static_cast<int>(rows_.size());
    for (int y = 0; y < height; ++y) {
      Span& row = rows_[static_cast<size_t>(y)];
      if (row.empty()) continue;
      const bool continues = !rects.empty() && rects.back().y + rects.back().h == y;
      if (continues) {
        ScreenRect& r = rects.back();
        const int right = std::max(r.x + r.w - 1, row.last);
        r.x = std::min(r.x, row.first);
        r.w = right - r.x + 1;
        ++r.h;
      } else {
        rects.push_back({row.first, y, row.last - row.first + 1, 1});
      }
      row = Span{};
    }
    any_ = false;
    while (rects.size() > std::max<size_t>(limit, 1)) {
      size_t closest = 0;
      int closest_gap = height + 1;
      for (size_t i = 0; i + 1 < rects.size(); ++i) {
        const int gap = rects[i + 1].y - (rects[i].y + rects[i].h);
        if (gap < closest_gap) closest_gap = gap, closest = i;
      }
      ScreenRect& a = rects[closest];
      const ScreenRect& b = rects[closest + 1];
      const int left = std::min(a.x, b.x), right = std::max(a.x + a.w, b.x + b.w);
      a = {left, a.y, right - left, b.y + b.h - a.y};
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(closest) + 1);
    }
    return rects;
  }

 private:
  struct Span {
    int first = 0, last = -1;
    bool empty() const { return last < first; }
  };
  int width_ = 0;
  std::vector<Span> rows_;
  bool any_ = false;
};

}  // namespace desktop
