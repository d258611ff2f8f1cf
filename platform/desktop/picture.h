#pragma once
// Where the emulated screen goes in the window: the largest 4:3 picture that
// fits, centred, each window pixel showing the nearest screen pixel.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop/changed_area.h"

namespace desktop {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

PictureRect FitPicture(int window_w, int window_h);

// The screen pixel (0 .. screen_len-1) shown at picture pixel `at` of `picture_len`.
inline int NearestSource(int at, int picture_len, int screen_len) {
  return static_cast<int>((2LL * at + 1) * screen_len / (2LL * picture_len));
}

// The first picture pixel (0 .. picture_len) that shows screen pixel `at` or a
// later one: the picture pixels showing screen pixels a .. b-1 are
// FirstShowing(a) .. FirstShowing(b)-1.
inline int FirstShowing(int at, int picture_len, int screen_len) {
  const long long wanted = 2LL * picture_len * at - screen_len;
  if (wanted <= 0) return 0;
  const long long first = (wanted + 2LL * screen_len - 1) / (2LL * screen_len);
  return static_cast<int>(first < picture_len ? first : picture_len);
}

// The one scaler of every desktop's present. Draws the part `shown` of the
// window (in the window's pixels) into a target whose first pixel is shown's
// top left, `pitch` pixels a row: within the rectangle `fit`, the screen
// (`screen_w` by `screen_h` colour numbers, 0 to 15) scaled to it, each pixel
// `colour(number)` of the nearest screen pixel; the target outside `fit` is
// `border` where one is given, else left as it is. A window that reaches
// beyond every display costs no more than the part on them.
template <class Pixel, class Colour>
void ScaleScreenPart(const uint8_t* screen, int screen_w, int screen_h, const PictureRect& fit,
                     const PictureRect& shown, Pixel* target, int pitch, Colour colour,
                     std::optional<Pixel> border = std::nullopt) {
  const int right = shown.x + shown.w;
  // The picture's part of the shown columns and rows; the rest is the border.
  const int x0 = std::clamp(fit.x, shown.x, std::max(shown.x, right));
  const int x1 = std::clamp(fit.x + fit.w, x0, std::max(x0, right));
  const int y0 = std::max(fit.y, shown.y), y1 = std::min(fit.y + fit.h, shown.y + shown.h);
  std::vector<int> columns(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) columns[x - x0] = NearestSource(x - fit.x, fit.w, screen_w);
  int drawn_source = -1;  // the screen row the target row above shows
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    Pixel* out = target + static_cast<size_t>(y - shown.y) * pitch;
    if (y < y0 || y >= y1 || x0 >= x1) {
      if (border) std::fill(out, out + shown.w, *border);
      drawn_source = -1;
      continue;
    }
    Pixel* inside = out + (x0 - shown.x);
    if (border) {
      std::fill(out, inside, *border);
      std::fill(inside + (x1 - x0), out + shown.w, *border);
    }
    const int source = NearestSource(y - fit.y, fit.h, screen_h);
    // A scaled picture shows each screen row on several window rows: copied.
    if (source == drawn_source) {
      std::copy(inside - pitch, inside - pitch + (x1 - x0), inside);
      continue;
    }
    drawn_source = source;
    const uint8_t* row = screen + static_cast<size_t>(source) * screen_w;
    for (int i = 0; i < x1 - x0; ++i) inside[i] = colour(row[columns[i]] & 15);
  }
}

// The window pixels that show the screen pixels `changed` in `picture`, for a
// screen `screen_w` by `screen_h`; a change that shows nowhere gives no area.
std::vector<PictureRect> AreasShowing(const std::vector<ScreenRect>& changed, const PictureRect& picture,
                                      int screen_w, int screen_h);

struct ScreenPixel {
  int x = 0, y = 0;
};

// The screen pixel under window point (x, y) of a window `window_w` by
// `window_h`; nullopt in the margins beside the picture.
std::optional<ScreenPixel> ScreenPixelAt(int window_w, int window_h, int x, int y, int screen_w,
                                         int screen_h);

// The window size that shows a screen `width` wide at 4:3 without scaling across.
inline int PictureHeightFor(int width) { return width * 3 / 4; }

struct WindowSize {
  int w = 0, h = 0;
};

// The size a window opens at, in the window system's units: the largest whole
// multiple of the screen's 4:3 picture, counted in the display's own pixels so
// that every screen pixel is a square of display pixels, that fits in nine
// tenths of the usable desktop's width and height. `pixels_per_unit` is the
// desktop's scale factor (2 on a desktop scaled to 200 per cent). Where not even
// one picture fits, the largest 4:3 size that does; an unknown desktop (no usable
// size) gets one picture.
WindowSize OpeningSize(int screen_width, int usable_w, int usable_h, double pixels_per_unit);

}  // namespace desktop
