// DRIVEPROBE.EXE: what Windows (here Wine) reports of its drive letters, one
// "L=SIZE,FREE" line each ("L=notready" when it cannot be read), as
// volgauge-sim's --drive takes them, so that a test can set up the simulated
// PC alike; then "cwd=PATH", the current directory it was started in.
#include <windows.h>

#include <cstdio>

int main() {
  SetErrorMode(SEM_FAILCRITICALERRORS);
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives >> i & 1)) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    ULARGE_INTEGER caller_free{}, total{}, all_free{};
    if (GetDiskFreeSpaceExW(root, &caller_free, &total, &all_free))
      std::printf("%c=%llu,%llu\n", 'A' + i, total.QuadPart, caller_free.QuadPart);
    else
      std::printf("%c=notready\n", 'A' + i);
  }
  wchar_t cwd[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, cwd);
  std::printf("cwd=%ls\n", cwd);
  return 0;
}
