#pragma once
// Where the emulated screen goes in the window: the largest 4:3 picture that
// fits, centred, each window pixel showing the nearest screen pixel.
namespace desktop {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

PictureRect FitPicture(int window_w, int window_h);

// The screen pixel (0 .. screen_len-1) shown at picture pixel `at` of `picture_len`.
inline int NearestSource(int at, int picture_len, int screen_len) {
  return static_cast<int>((2LL * at + 1) * screen_len / (2LL * picture_len));
}

// The window size that shows a screen `width` wide at 4:3 without scaling across.
inline int PictureHeightFor(int width) { return width * 3 / 4; }

}  // namespace desktop
