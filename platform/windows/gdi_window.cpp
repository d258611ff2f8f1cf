#include "platform/windows/gdi_window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "platform/desktop/debug_report.h"
#include "platform/desktop/picture.h"
#include "platform/graphics/palette.h"
#include "platform/windows/error_text.h"
#include "platform/windows/key_translation.h"
#include "platform/windows/wide_text.h"

namespace windows {

namespace {

constexpr wchar_t ClassName[] = L"VolGaugeWindow";
constexpr UINT WakeMessage = WM_APP + 1;
DWORD program_thread = 0;

}  // namespace

struct Window::State {
  HWND hwnd = nullptr;
  VideoMode mode;
  const std::vector<uint8_t>* pixels = nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } bitmap{};
  std::vector<uint8_t> picture;  // one window-sized picture, rows padded to 4 bytes
  bool fullscreen = false;
  WINDOWPLACEMENT windowed{};
  LONG_PTR windowed_style = 0;
  std::vector<WindowEvent>* happened = nullptr;  // while messages are dispatched

  static constexpr uint8_t Margin = 16;  // the palette entry of the black around the picture

  void Emit(const WindowEvent& event) {
    if (happened != nullptr) happened->push_back(event);
  }

  // The characters Windows made of a key the program has taken as it is.
  void DropCharacters() {
    MSG next;
    while (PeekMessageW(&next, hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
           PeekMessageW(&next, hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
    }
  }

  void Paint(HDC dc) {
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

  void ToggleFullScreen() {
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

  // The key was already down: an auto-repeat (a key's characters carry the same flag).
  static bool Repeat(LPARAM flags) { return (flags >> 30) & 1; }

  // A key that goes down. true: taken here.
  bool KeyDown(WPARAM vk, LPARAM flags) {
    const KeyDownMeaning meaning = MeaningOfKeyDown(vk, flags, HeldNow());
    switch (meaning.kind) {
      case KeyDownMeaning::FullScreen:
        DropCharacters();
        ToggleFullScreen();
        return true;
      case KeyDownMeaning::Break:
        DropCharacters();  // Ctrl+Break also types the character 3
        Emit({WindowEvent::Break, {}, 0, 0});
        return true;
      case KeyDownMeaning::Key:
        DropCharacters();
        Emit({WindowEvent::Key, meaning.key, 0, 0, meaning.repeat});
        return true;
      case KeyDownMeaning::WindowsOwn:
      case KeyDownMeaning::Unknown:
        return false;
    }
    return false;
  }

  void Click(int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (const auto at = desktop::ScreenPixelAt(client.right, client.bottom, x, y, mode.width, mode.height))
      Emit({WindowEvent::Click, {}, at->x, at->y});
  }

  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CLOSE:
        Emit({WindowEvent::Close, {}, 0, 0});
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        Paint(dc);
        EndPaint(hwnd, &paint);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the picture covers the whole client area
      case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (KeyDown(wparam, lparam)) return 0;
        break;
      case WM_CHAR:
        // Plain ASCII only: the program's font has no other characters.
        if (wparam >= 32 && wparam < 127)
          Emit({WindowEvent::Key, {static_cast<uint8_t>(wparam), 0, false}, 0, 0, Repeat(lparam)});
        return 0;
      case WM_SYSCHAR:
        return 0;  // no beep for an Alt key the program does not take
      case WM_SYSCOMMAND:
        // Alt alone or F10 would open the window menu and take the next keys.
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_LBUTTONDOWN:
        Click(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* state = static_cast<State*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      state->hwnd = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return state != nullptr ? state->Message(message, wparam, lparam)
                            : DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

Window::Window() : state_(std::make_unique<State>()) {}
Window::~Window() { Close(); }

bool Window::StartVideo() {
  program_thread = GetCurrentThreadId();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = State::Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(1));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(window_class.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = ClassName;
  if (RegisterClassExW(&window_class) != 0) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_CLASS_ALREADY_EXISTS) return true;
  desktop::DebugReport("video start failed", "RegisterClassExW: " + ErrorText(error));
  return false;
}

void Window::Wake() {
  if (program_thread != 0) PostThreadMessageW(program_thread, WakeMessage, 0, 0);
}

bool Window::Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) {
  Close();
  State& s = *state_;
  s.mode = mode;
  s.pixels = pixels;
  s.bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  s.bitmap.header.biPlanes = 1;
  s.bitmap.header.biBitCount = 8;
  s.bitmap.header.biCompression = BI_RGB;
  s.bitmap.header.biClrUsed = State::Margin + 1;
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = PaletteColour(mode.layout, static_cast<uint8_t>(c));
    s.bitmap.colours[c] = RGBQUAD{rgb.b, rgb.g, rgb.r, 0};
  }
  s.bitmap.colours[State::Margin] = RGBQUAD{0, 0, 0, 0};
  // Per-monitor DPI aware, the window counts in the monitor's own pixels: the
  // opening size is a whole multiple of the screen's picture in them, as on Linux.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& usable = monitor.rcWork;
  const desktop::WindowSize size =
      desktop::OpeningSize(mode.width, usable.right - usable.left, usable.bottom - usable.top, 1);
  RECT frame{0, 0, size.w, size.h};
  const DWORD style = WS_OVERLAPPEDWINDOW;
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, GetDpiForSystem());
  const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
  s.hwnd = CreateWindowExW(0, ClassName, L"VolGauge", style,
                           usable.left + std::max(0L, (usable.right - usable.left - frame_w) / 2),
                           usable.top + std::max(0L, (usable.bottom - usable.top - frame_h) / 2),
                           frame_w, frame_h, nullptr, nullptr, GetModuleHandleW(nullptr), &s);
  if (s.hwnd == nullptr) {
    desktop::DebugReport("window failed", "CreateWindowExW: " + ErrorText(GetLastError()));
    return false;
  }
  ShowWindow(s.hwnd, SW_SHOW);
  SetForegroundWindow(s.hwnd);
  Present();
  return true;
}

void Window::SetTitle(const std::string& title) {
  if (state_->hwnd != nullptr) SetWindowTextW(state_->hwnd, Wide(title, CP_UTF8).c_str());
}

void Window::Close() {
  State& s = *state_;
  if (s.hwnd == nullptr) return;
  SetWindowLongPtrW(s.hwnd, GWLP_USERDATA, 0);
  DestroyWindow(s.hwnd);
  s.hwnd = nullptr;
  s.fullscreen = false;
}

bool Window::IsOpen() const { return state_->hwnd != nullptr; }

void Window::Present() {
  State& s = *state_;
  if (s.hwnd == nullptr) return;
  HDC dc = GetDC(s.hwnd);
  s.Paint(dc);
  ReleaseDC(s.hwnd, dc);
}

std::vector<WindowEvent> Window::Wait(int timeout_ms) {
  std::vector<WindowEvent> happened;
  State& s = *state_;
  s.happened = &happened;
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == nullptr && message.message == WakeMessage) {
      happened.push_back({WindowEvent::Wake, {}, 0, 0});
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  s.happened = nullptr;
  return happened;
}

}  // namespace windows
