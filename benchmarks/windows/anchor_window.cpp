// The bare minimum a Win32 program does to show a picture: a window class, a
// window whose client area is the picture's size, the picture from a BMP file
// painted on WM_PAINT, then waiting for Esc or a close. wine_process.sh
// measures VOLGAUGE.EXE against it on the same display.
// usage: ANCHOR PICTURE.bmp
#include <windows.h>

#include <cstdlib>

namespace {

HBITMAP picture = nullptr;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, picture);
      BITMAP size{};
      GetObjectW(picture, sizeof(size), &size);
      BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // The C runtime's split of the command line: no shell32 for CommandLineToArgvW.
  if (__argc < 2 || __wargv == nullptr) return 2;
  picture = static_cast<HBITMAP>(
      LoadImageW(nullptr, __wargv[1], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (picture == nullptr) return 1;
  BITMAP size{};
  GetObjectW(picture, sizeof(size), &size);

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = L"Anchor";
  if (RegisterClassW(&window_class) == 0) return 1;
  // The same style as VOLGAUGE.EXE's window, so that both get the same frame.
  const DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, size.bmWidth, size.bmHeight};
  AdjustWindowRect(&frame, style, FALSE);
  HWND hwnd = CreateWindowW(L"Anchor", L"anchor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, nullptr);
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, show);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
