#pragma once
// The Windows window's own state, shared by its files: gdi_window.cpp the
// window's life and its message loop, gdi_paint.cpp painting and full screen,
// gdi_messages.cpp the window procedure (keys from key_translation.h).
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/desktop/picture.h"
#include "platform/windows/gdi_window.h"

namespace windows {

struct Window::State {
  HWND hwnd = nullptr;
  VideoMode mode;
  const std::vector<uint8_t>* pixels = nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } bitmap{};
  std::vector<uint8_t> picture;  // the window's part on the displays, rows padded to 4 bytes
  bool fullscreen = false;
  WINDOWPLACEMENT windowed{};
  LONG_PTR windowed_style = 0;
  std::vector<WindowEvent>* happened = nullptr;  // while messages are dispatched

  static constexpr uint8_t Margin = 16;  // the palette entry of the black around the picture

  void Emit(const WindowEvent& event) {
    if (happened != nullptr) happened->push_back(event);
  }

  // The characters Windows made of a key the program has taken as it is.
  void DropCharacters();

  // Draws the picture, scaled, into the client area (gdi_paint.cpp): only the
  // part on the displays, so a window pulled far beyond them costs no more
  // than they hold; what moves onto a display later is painted then.
  void Paint(HDC dc);
  // The part of a client area `w` by `h` that lies on the displays.
  desktop::PictureRect OnDisplays(int w, int h) const;

  // Alt+Enter: the whole monitor without a frame, and back (gdi_paint.cpp).
  void ToggleFullScreen();

  // The key was already down: an auto-repeat (a key's characters carry the same flag).
  static bool Repeat(LPARAM flags) { return (flags >> 30) & 1; }

  // A key that goes down. true: taken here.
  bool KeyDown(WPARAM vk, LPARAM flags);

  void Click(int x, int y);

  // The window procedure's work (gdi_messages.cpp).
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace windows
