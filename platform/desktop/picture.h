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
