// Painting the picture and going full screen.
#include <windows.h>

#include "platform/desktop/picture.h"
#include "platform/windows/gdi_window_state.h"

namespace windows {

void Window::State::Paint(HDC dc) {
  if (pixels == nullptr) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return;
  const int stride = (w + 3) & ~3;
  picture.assign(static_cast<size_t>(stride) * h, Margin);
  // Nearest pixels as on Linux, then copied 1:1.
  desktop::ScaleScreen(pixels->data(), mode.width, mode.height, desktop::FitPicture(w, h),
                       picture.data(), stride, [](uint8_t colour) { return colour; });
  bitmap.header.biWidth = w;
  bitmap.header.biHeight = -h;  // top-down rows
  StretchDIBits(dc, 0, 0, w, h, 0, 0, w, h, picture.data(), reinterpret_cast<BITMAPINFO*>(&bitmap),
                DIB_RGB_COLORS, SRCCOPY);
}

void Window::State::ToggleFullScreen() {
  if (!fullscreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    windowed.length = sizeof(windowed);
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
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullscreen = !fullscreen;
  InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace windows
