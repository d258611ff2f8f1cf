/*
 * Builds one line from a Win32 error code: its number and, if the system has a text for it, that
 * text in UTF-8.
 */
#pragma once
// A Win32 error code as a person reads it, for the VOLGAUGE_DEBUG report.
#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace windows {

inline std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // System messages end in a line break; without it code 5 reads "Win32 error 5 (Access is
  // denied.)" on an English system.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return "Win32 error " + std::to_string(code) + (message.empty() ? "" : " (" + Narrow(message, CP_UTF8) + ")");
}

}  // namespace windows
