/*
 * Carries the program's text to an attached console, a redirected handle or a message box,
 * whichever first accepts it, and passes console interrupts to a callback. StartConsole fills the
 * handles that ConsoleWrite and PrintText test, so it has to run before them; until then both fall
 * through to boxes. ConsoleWrite keeps box text without a line end in unfinished_box_line until a
 * later write or FlushConsole shows it.
 */
#include "platform/windows/console.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace windows {

namespace {

HANDLE console_out = INVALID_HANDLE_VALUE;
HANDLE redirected_error = INVALID_HANDLE_VALUE;
HANDLE redirected_output = INVALID_HANDLE_VALUE;
std::function<void()> on_interrupt;
std::string unfinished_box_line;

// A standard handle that leads somewhere: a file, a pipe or a character device.
HANDLE Usable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  return GetFileType(handle) == FILE_TYPE_UNKNOWN ? INVALID_HANDLE_VALUE : handle;
}

// WriteFile may take only part of the data, so the loop advances by what was written. A success
// with zero bytes counts as failure, or the loop might never end.
bool WriteAll(HANDLE handle, const std::string& text) {
  const char* data = text.data();
  DWORD left = static_cast<DWORD>(text.size());
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, data, left, &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

void ShowInBox(const std::string& line) {
  MessageBoxW(nullptr, Wide(line).c_str(), L"VolGauge", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  // TRUE keeps these two events from the default handler, which would end the process; other
  // events are passed on.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (on_interrupt) on_interrupt();
  return TRUE;
}

}  // namespace

void StartConsole(std::function<void()> interrupt) {
  // Before attaching: what was redirected stays where it was sent.
  redirected_error = Usable(STD_ERROR_HANDLE);
  redirected_output = Usable(STD_OUTPUT_HANDLE);
  on_interrupt = std::move(interrupt);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // CONOUT$ reaches the console's screen buffer even when standard output is redirected.
  console_out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ConsoleWrite(const std::string& text) {
  if (console_out != INVALID_HANDLE_VALUE && WriteAll(console_out, text)) return;
  if (redirected_error != INVALID_HANDLE_VALUE && WriteAll(redirected_error, text)) return;
  // No console and nowhere to write: one message box per line.
  for (char c : text) {
    if (c == '\n') {
      if (!unfinished_box_line.empty() && unfinished_box_line.back() == '\r') unfinished_box_line.pop_back();
      ShowInBox(unfinished_box_line);
      unfinished_box_line.clear();
    } else {
      unfinished_box_line += c;
    }
  }
}

void PrintText(const std::string& text) {
  std::string dos_text;
  for (char c : text) {
    // Text has to arrive with bare line feeds: "a\nb" goes out as "a\r\nb".
    if (c == '\n') dos_text += '\r';
    dos_text += c;
  }
  if (redirected_output != INVALID_HANDLE_VALUE && WriteAll(redirected_output, dos_text)) return;
  if (console_out != INVALID_HANDLE_VALUE && WriteAll(console_out, dos_text)) return;
  ShowInBox(text);
}

void FlushConsole() {
  if (unfinished_box_line.empty()) return;
  ShowInBox(unfinished_box_line);
  unfinished_box_line.clear();
}

}  // namespace windows
