/*
 * Both directions work in two calls: the first asks Windows for the converted length, the second
 * fills a string of that size. The two calls must pass the same code page, flags and text, or the
 * length would not fit.
 */
#pragma once
// Windows speaks UTF-16; the program speaks bytes, as DOS did, in the OEM code page.
#include <windows.h>

#include <string>

namespace windows {

inline std::wstring Wide(const std::string& text, UINT code_page = CP_OEMCP) {
  // Windows treats a length of zero as an error, so empty text returns early.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

inline std::string Narrow(const std::wstring& text, UINT code_page = CP_OEMCP) {
  if (text.empty()) return {};
  // Passing the size instead of -1 keeps a terminator out of n.
  const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                      nullptr);
  return narrow;
}

}  // namespace windows
