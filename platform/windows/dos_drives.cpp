/*
 * Answers DOS questions about drives, directories, file attributes and free space from Windows'
 * own drive letters. A DOS path is widened, given a drive letter by FullPath and made absolute by
 * Windows; an empty path along the way means failure. The work that may wait for a drive then
 * goes, under that letter, through one of two limited callers, and a missing answer counts as a
 * failed one. The constructor fixes the process's drive and the start directory, and
 * ChangeDirectory relies on both later.
 */
#include "platform/windows/dos_drives.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/dos_errors.h"
#include "platform/hosted/dos_numbering.h"
#include "platform/short_string.h"
#include "platform/windows/wide_text.h"

namespace windows {

namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring FullPathName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    // On success the count leaves out the terminator and is below the buffer size; when the buffer
    // is too small, it is the size needed, terminator included, and the loop asks again with that
    // much.
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);
  }
}

std::wstring CurrentDirectoryOfProcess() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring cwd(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, cwd.data());
  // The first call counted the terminator, the second does not, so a good answer is smaller than
  // n. A directory that grew in between, or a failed call, gives an empty string.
  cwd.resize(got < n ? got : 0);
  return cwd;
}

// "X:\..." names drive X; anything else (a share's \\server\path) no drive.
char DriveOf(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':' && IsLetter(path[0]))
    return AsciiUpper(static_cast<char>(path[0]));
  return 0;
}

std::wstring DriveRoot(char letter) { return std::wstring{static_cast<wchar_t>(letter), L':', L'\\'}; }

int64_t Bytes(ULONGLONG bytes) {
  // A plain cast would turn a count above the signed maximum negative.
  return bytes > static_cast<ULONGLONG>(std::numeric_limits<int64_t>::max())
             ? std::numeric_limits<int64_t>::max()
             : static_cast<int64_t>(bytes);
}

hosted::DiskSpace FreeSpace(const std::string& root) {
  ULARGE_INTEGER caller_free{}, total{}, all_free{};
  if (!GetDiskFreeSpaceExW(Wide(root).c_str(), &caller_free, &total, &all_free)) return {};
  // Never more free than the drive holds, as DOS never answers: the shares stay within 0-100.
  const int64_t size = Bytes(total.QuadPart);
  // With a size of 100 and 120 reported free, the answer is 100 free.
  return {size, std::min(size, Bytes(caller_free.QuadPart))};
}

}  // namespace

DosDrives::DosDrives() {
  start_cwd_ = CurrentDirectoryOfProcess();
  process_drive_ = DriveOf(start_cwd_);
  // Started on a share (\\server\path) or a vanished drive: the first hard disk's letter.
  current_ = process_drive_ != 0 && HasDrive(process_drive_) ? process_drive_ : '\0';
  // A and B come last, so a diskette drive is chosen only when no other letter exists.
  for (char letter : std::string("CDEFGHIJKLMNOPQRSTUVWXYZAB"))
    if (current_ == 0 && HasDrive(letter)) current_ = letter;
  if (current_ == 0) current_ = 'C';
  // Needs current_ settled, since it is the text for that drive. ChangeDirectory compares against
  // it to recognise a return to the start.
  start_dos_text_ = hosted::CurrentDirectoryText(current_, DosDirectory(current_));
}

bool DosDrives::HasDrive(char letter) {
  // Bit 0 stands for A, so D is tested after a shift by 3. The range test comes first to keep the
  // shift within 0 to 25; lower-case letters count as no drive.
  return letter >= 'A' && letter <= 'Z' && (GetLogicalDrives() >> (letter - 'A') & 1) != 0;
}

void DosDrives::SelectDrive(char letter) {
  if (HasDrive(letter)) current_ = letter;
}

std::string DosDrives::DosDirectory(char letter) const {
  if (letter == 0) letter = current_;
  if (!HasDrive(letter)) return "";
  std::wstring full = FullPathName(std::wstring{static_cast<wchar_t>(letter), L':'});
  // Cutting three characters needs at least "X:\" on the drive asked for.
  if (full.size() < 3 || DriveOf(full) != letter) return "";
  // DOS gives the directory without drive and leading backslash: "D:\GAMES\OLD" becomes
  // "GAMES\OLD". A root becomes empty, the same answer as for a missing drive.
  full.erase(0, 3);
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  return Narrow(full);
}

std::string DosDrives::TitleDirectory(char letter) const {
  if (!HasDrive(letter)) return "";
  return Narrow(FullPathName(std::wstring{static_cast<wchar_t>(letter), L':'}), CP_UTF8);
}

// With D current, "GAMES" becomes "D:GAMES" and is resolved against D's own directory, while
// "\GAMES" starts at its root. `letter` is set even when the result is empty, as it is for a
// missing drive or a path that resolves off the letter.
std::wstring DosDrives::FullPath(const std::string& dos_path, char& letter) const {
  std::wstring path = Wide(dos_path);
  letter = current_;
  if (path.size() >= 2 && path[1] == L':' && IsLetter(path[0])) {
    letter = AsciiUpper(static_cast<char>(path[0]));
  } else {
    // Relative to the program's current drive, which need not be the process's.
    path = std::wstring{static_cast<wchar_t>(letter), L':'} + path;
  }
  if (!HasDrive(letter)) return {};
  std::wstring full = FullPathName(path);
  return DriveOf(full) == letter ? full : std::wstring{};
}

int16_t DosDrives::ChangeDirectory(const std::string& dos_path) {
  char letter = 0;
  std::wstring full;
  // The start directory comes back exactly, however long
  // (hosted::CurrentDirectoryText).
  if (dos_path == start_dos_text_ && DriveOf(start_cwd_) == start_dos_text_[0]) {
    letter = start_dos_text_[0];
    full = start_cwd_;
  } else {
    full = FullPath(dos_path, letter);
  }
  if (full.empty()) return dos_error::PathNotFound;
  // Only a change on this drive moves the process itself. Since such a change stays on the same
  // letter, process_drive_ remains true after it.
  const bool process_drive = letter == process_drive_;
  // The path and the flag are captured as copies, so the work needs nothing from this function's
  // frame.
  const auto changed = calls_.Run<bool>(letter, [full, process_drive] {
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return !process_drive || SetCurrentDirectoryW(full.c_str()) != 0;
  });
  if (!changed.value_or(false)) return dos_error::PathNotFound;
  // "D:\GAMES\" loses its last backslash; "D:\" is exactly three long and keeps it, because "D:"
  // alone would mean the current directory there.
  if (full.size() > 3 && full.back() == L'\\') full.pop_back();
  // The other drives keep theirs where Windows does, for GetFullPathNameW.
  if (!process_drive) SetEnvironmentVariableW((L"=" + full.substr(0, 2)).c_str(), full.c_str());
  return 0;
}

// `attributes` is written only on success. The mask also drops Windows' "normal" bit (0x80), so a
// file with no other attribute reads as 0.
int16_t DosDrives::FileAttributes(const std::string& dos_path, uint16_t& attributes) {
  char letter = 0;
  const std::wstring full = FullPath(dos_path, letter);
  if (full.empty()) return dos_error::PathNotFound;
  struct Answer {
    DWORD attributes;
    DWORD error;
  };
  const auto answer = calls_.Run<Answer>(letter, [full] {
    const DWORD found = GetFileAttributesW(full.c_str());
    // The error code belongs to the thread that made the call, so it is fetched here and travels
    // back with the attributes.
    return Answer{found, found == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0};
  });
  if (!answer) return dos_error::PathNotFound;
  if (answer->attributes == INVALID_FILE_ATTRIBUTES)
    return answer->error == ERROR_FILE_NOT_FOUND ? dos_error::FileNotFound : dos_error::PathNotFound;
  // Read-only, hidden, system, directory and archive mean what they meant in DOS.
  attributes = static_cast<uint16_t>(answer->attributes & 0x37);
  return 0;
}

hosted::DiskSpace DosDrives::Space(char letter) {
  if (!HasDrive(letter)) return {};
  return space_calls_.Run<hosted::DiskSpace>(letter, [root = Narrow(DriveRoot(letter))] { return FreeSpace(root); })
      .value_or(hosted::DiskSpace{});
}

uint16_t DosDrives::EquipmentWord() {
  int diskettes = 0;
  for (char letter : {'A', 'B'}) {
    if (!HasDrive(letter)) continue;
    // A network share mapped to A: may be slow to say what it is.
    const auto type = calls_.Run<UINT>(letter, [letter] { return GetDriveTypeW(DriveRoot(letter).c_str()); });
    // No answer in time compares unequal, so that drive is not counted.
    if (type == DRIVE_REMOVABLE) ++diskettes;
  }
  if (diskettes == 0) return 0;
  // Bit 0 says that diskette drives exist and bits 6 and 7 hold their number less one: one drive
  // gives 0x0001, two give 0x0041.
  return static_cast<uint16_t>(0x0001 | (diskettes - 1) << 6);
}

std::vector<std::string> DosDrives::Environment() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  // The block is a run of zero-terminated strings closed by an empty one.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (entry[0] == L'=') continue;  // a drive's directory, not a variable
    std::string text = Narrow(entry);
    // DOS kept names in capitals (Windows has "Path"); the program looks for "PATH=".
    for (char& c : text) {
      // The value keeps its case: "Path=C:\Tools" becomes "PATH=C:\Tools".
      if (c == '=') break;
      c = AsciiUpper(c);
    }
    entries.push_back(text);
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

}  // namespace windows
