#include "platform/desktop/picture.h"

namespace desktop {

PictureRect FitPicture(int window_w, int window_h) {
  PictureRect rect;
  if (window_w <= 0 || window_h <= 0) return rect;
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

}  // namespace desktop
