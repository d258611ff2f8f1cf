// The window's life: its class, opening and closing, the message loop.
#include "platform/windows/gdi_window.h"

#include <windows.h>

#include <algorithm>

#include "platform/desktop/picture.h"
#include "platform/graphics/palette.h"
#include "platform/windows/error_text.h"
#include "platform/windows/gdi_window_state.h"
#include "platform/windows/wide_text.h"

namespace windows {

namespace {

constexpr wchar_t ClassName[] = L"VolGaugeWindow";
constexpr UINT WakeMessage = WM_APP + 1;
// Stays 0 until StartVideo, and Wake does nothing before that.
DWORD program_thread = 0;

}  // namespace

Window::Window() : state_(std::make_unique<State>()) {}
Window::~Window() { Close(); }

hosted::Result<void> Window::StartVideo() {
  // Wake posts to this thread's queue, so StartVideo has to run on the thread that later calls
  // Wait.
  program_thread = GetCurrentThreadId();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = State::Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(1));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(window_class.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = ClassName;
  if (RegisterClassExW(&window_class) != 0) return {};
  const DWORD error = GetLastError();
  // A second StartVideo finds its class already there, which is as good as registering it.
  if (error == ERROR_CLASS_ALREADY_EXISTS) return {};
  return hosted::Failure{"RegisterClassExW: " + ErrorText(error)};
}

void Window::Wake() {
  if (program_thread != 0) PostThreadMessageW(program_thread, WakeMessage, 0, 0);
}

hosted::Result<void> Window::Open(const VideoMode& mode, const std::vector<uint8_t>* pixels) {
  Close();
  State& s = *state_;
  s.mode = mode;
  // Only the pointer is kept: the caller's pixels must outlive the window, or the next painting
  // reads freed memory.
  s.pixels = pixels;
  s.bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  s.bitmap.header.biPlanes = 1;
  s.bitmap.header.biBitCount = 8;
  s.bitmap.header.biCompression = BI_RGB;
  // Seventeen entries: the 16 screen colours and the margin's black after them.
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
  // Starts as the client area; the adjustment below widens it by borders and title bar, which can
  // make left and top negative, so the size is taken as a difference.
  RECT frame{0, 0, size.w, size.h};
  const DWORD style = WS_OVERLAPPEDWINDOW;
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, GetDpiForSystem());
  const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
  // The last argument reaches Procedure in WM_NCCREATE and ties the window to its state. A frame
  // wider than the work area, say 1000 in 800, would start at -100; the maximum holds it at the
  // edge.
  s.hwnd = CreateWindowExW(0, ClassName, L"VolGauge", style,
                           usable.left + std::max(0L, (usable.right - usable.left - frame_w) / 2),
                           usable.top + std::max(0L, (usable.bottom - usable.top - frame_h) / 2),
                           frame_w, frame_h, nullptr, nullptr, GetModuleHandleW(nullptr), &s);
  if (s.hwnd == nullptr) return hosted::Failure{"CreateWindowExW: " + ErrorText(GetLastError())};
  ShowWindow(s.hwnd, SW_SHOW);
  SetForegroundWindow(s.hwnd);
  Present({});
  return {};
}

void Window::SetTitle(const std::string& title) {
  if (state_->hwnd != nullptr) SetWindowTextW(state_->hwnd, Wide(title, CP_UTF8).c_str());
}

void Window::Close() {
  State& s = *state_;
  if (s.hwnd == nullptr) return;
  // Destroying the window sends it more messages; with the pointer cleared first they go to
  // Windows' default handling and not to this state.
  SetWindowLongPtrW(s.hwnd, GWLP_USERDATA, 0);
  DestroyWindow(s.hwnd);
  s.hwnd = nullptr;
  s.fullscreen = false;
}

bool Window::IsOpen() const { return state_->hwnd != nullptr; }

void Window::Present(const std::vector<desktop::ScreenRect>&) {
  State& s = *state_;
  if (s.hwnd == nullptr) return;
  // Draws at once, outside WM_PAINT, so the device context is borrowed here and has to be given
  // back.
  HDC dc = GetDC(s.hwnd);
  s.Paint(dc);
  ReleaseDC(s.hwnd, dc);
}

std::vector<WindowEvent> Window::Wait(int timeout_ms) {
  std::vector<WindowEvent> happened;
  State& s = *state_;
  // Emit adds to this local list while messages are dispatched. It is unhooked before returning,
  // or a later message would write to a list that is gone.
  s.happened = &happened;
  MSG message;
  // Sleeps only when nothing is queued; a negative timeout waits without limit. The result may be
  // empty, after a timeout or when the messages meant nothing to the program.
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A thread message belongs to no window, so dispatching it would reach no procedure.
    if (message.hwnd == nullptr && message.message == WakeMessage) {
      happened.push_back({WindowEvent::Wake, {}, 0, 0});
      continue;
    }
    // Has to come before the dispatch: it queues the key's characters, which KeyDown then removes
    // for a key it takes.
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  s.happened = nullptr;
  return happened;
}

}  // namespace windows
