// The window procedure: what the window's messages mean to the program.
#include <windows.h>
#include <windowsx.h>

#include "platform/desktop/picture.h"
#include "platform/windows/gdi_window_state.h"
#include "platform/windows/key_translation.h"

namespace windows {

// The characters Windows made of a key the program has taken as it is.
void Window::State::DropCharacters() {
  MSG next;
  while (PeekMessageW(&next, hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
         PeekMessageW(&next, hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
  }
}

// A key that goes down. true: taken here.
bool Window::State::KeyDown(WPARAM vk, LPARAM flags) {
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

void Window::State::Click(int x, int y) {
  RECT client{};
  GetClientRect(hwnd, &client);
  if (const auto at = desktop::ScreenPixelAt(client.right, client.bottom, x, y, mode.width, mode.height))
    Emit({WindowEvent::Click, {}, at->x, at->y});
}

LRESULT Window::State::Message(UINT message, WPARAM wparam, LPARAM lparam) {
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

LRESULT CALLBACK Window::State::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* state = static_cast<State*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    state->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return state != nullptr ? state->Message(message, wparam, lparam)
                          : DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace windows
