/*
 * Does the arithmetic between window and emulated screen: where the picture lies, which window
 * areas a change touches, which screen pixel a click hits and how large a window opens. FitPicture
 * places the picture for clicks and for small desktops; the header's NearestSource and
 * FirstShowing map single pixels.
 */
#include "platform/desktop/picture.h"

#include <algorithm>
#include <cmath>

namespace desktop {

PictureRect FitPicture(int window_w, int window_h) {
  PictureRect rect;
  if (window_w <= 0 || window_h <= 0) return rect;
  // Compares the shapes without dividing: 1000 by 600 gives 3000 > 2400, so the height rules and
  // the picture is 800 by 600 at x = 100.
  if (window_w * 3 <= window_h * 4) {
    rect.w = window_w;
    rect.h = window_w * 3 / 4;
  } else {
    rect.h = window_h;
    rect.w = window_h * 4 / 3;
  }
  rect.x = (window_w - rect.w) / 2;
  rect.y = (window_h - rect.h) / 2;
  return rect;
}

std::vector<PictureRect> AreasShowing(const std::vector<ScreenRect>& changed, const PictureRect& picture,
                                      int screen_w, int screen_h) {
  std::vector<PictureRect> areas;
  for (const ScreenRect& r : changed) {
    const int x0 = FirstShowing(r.x, picture.w, screen_w), x1 = FirstShowing(r.x + r.w, picture.w, screen_w);
    const int y0 = FirstShowing(r.y, picture.h, screen_h), y1 = FirstShowing(r.y + r.h, picture.h, screen_h);
    // In a picture smaller than the screen a changed pixel may be shown nowhere; its two edges
    // then coincide and it is dropped.
    if (x1 > x0 && y1 > y0) areas.push_back({picture.x + x0, picture.y + y0, x1 - x0, y1 - y0});
  }
  return areas;
}

std::optional<ScreenPixel> ScreenPixelAt(int window_w, int window_h, int x, int y, int screen_w,
                                         int screen_h) {
  const PictureRect fit = FitPicture(window_w, window_h);
  const int px = x - fit.x, py = y - fit.y;
  // An empty fit also ends here, before NearestSource would divide by its zero width.
  if (px < 0 || py < 0 || px >= fit.w || py >= fit.h) return std::nullopt;
  return ScreenPixel{NearestSource(px, fit.w, screen_w), NearestSource(py, fit.h, screen_h)};
}

WindowSize OpeningSize(int screen_width, int usable_w, int usable_h, double pixels_per_unit) {
  const int picture_w = screen_width, picture_h = PictureHeightFor(screen_width);
  const double scale = pixels_per_unit > 0 ? pixels_per_unit : 1;
  int pixels_w = picture_w, pixels_h = picture_h;
  if (usable_w > 0 && usable_h > 0 && picture_w > 0) {
    const auto room_w = static_cast<int>(std::floor(usable_w * scale * 9 / 10));
    const auto room_h = static_cast<int>(std::floor(usable_h * scale * 9 / 10));
    // For a 640-wide screen, 1920 by 1080 usable at scale 1 leaves room for 1728 by 972, so both
    // quotients are 2 and the window is 1280 by 960.
    const int multiple = std::min(room_w / picture_w, room_h / std::max(picture_h, 1));
    if (multiple >= 1) {
      pixels_w = multiple * picture_w;
      pixels_h = multiple * picture_h;
    } else {
      const PictureRect fit = FitPicture(room_w, room_h);
      pixels_w = std::max(fit.w, 1);
      pixels_h = std::max(fit.h, 1);
    }
  }
  return {static_cast<int>(std::lround(pixels_w / scale)),
          static_cast<int>(std::lround(pixels_h / scale))};
}

}  // namespace desktop
