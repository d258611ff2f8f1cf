// Painting the picture and going full screen.
#include <windows.h>

#include "platform/desktop/picture.h"
#include "platform/windows/gdi_window_state.h"

namespace windows {

// Reached from WM_PAINT and straight from Window::Present. A minimised window has an empty client
// area and draws nothing.
void Window::State::Paint(HDC dc) {
  if (pixels == nullptr) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return;
  const desktop::PictureRect shown = OnDisplays(w, h);
  if (shown.w <= 0 || shown.h <= 0) return;
  // Rows of a DIB start on 4-byte boundaries: a width of 637 gives a stride of 640, and 640 stays
  // 640.
  const int stride = (shown.w + 3) & ~3;
  picture.assign(static_cast<size_t>(stride) * shown.h, Margin);
  // Nearest pixels as on Linux, then copied 1:1.
  desktop::ScaleScreenPart(pixels->data(), mode.width, mode.height, desktop::FitPicture(w, h), shown,
                           picture.data(), stride, [](uint8_t colour) { return colour; });
  bitmap.header.biWidth = shown.w;
  bitmap.header.biHeight = -shown.h;  // top-down rows
  StretchDIBits(dc, shown.x, shown.y, shown.w, shown.h, 0, 0, shown.w, shown.h, picture.data(),
                reinterpret_cast<BITMAPINFO*>(&bitmap), DIB_RGB_COLORS, SRCCOPY);
}

desktop::PictureRect Window::State::OnDisplays(int w, int h) const {
  const RECT client{0, 0, w, h};
  // The virtual screen starts at negative coordinates when a monitor lies left of or above the
  // primary one.
  RECT all{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  all.right = all.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  all.bottom = all.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  POINT origin{0, 0};
  RECT shown = client;
  if (all.right > all.left && all.bottom > all.top && ClientToScreen(hwnd, &origin)) {
    // Moves the displays into client coordinates. With the client origin at screen (-100, 50), a
    // 1920x1080 display becomes (100, -50) to (2020, 1030), and a 640x400 client area keeps x from
    // 100 to 640. If the metrics or the origin cannot be had, the whole client area counts as
    // shown.
    OffsetRect(&all, -origin.x, -origin.y);
    if (!IntersectRect(&shown, &client, &all)) return {};
  }
  return {shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
}

void Window::State::ToggleFullScreen() {
  if (!fullscreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    windowed.length = sizeof(windowed);
    // Both queries come before any change, so a failure leaves the window, its style and the flag
    // as they were.
    if (!GetWindowPlacement(hwnd, &windowed) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    windowed_style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE, (windowed_style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd, GWL_STYLE, windowed_style);
    SetWindowPlacement(hwnd, &windowed);
    // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes it work
    // the frame out again.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullscreen = !fullscreen;
  InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace windows
