/*
 * Translates between DOS paths and host paths, keeping each drive's current directory as a list of
 * real host names below its root. DOS paths go through Resolve, which checks the names one by one
 * against the disk and returns such a list; HostPath joins a list back into a host path. In the
 * other direction, host paths are normalised and matched against the drive roots by PartsBelow.
 * SelectDrive and ChangeDirectory also move the process's own directory when the current drive is
 * concerned.
 */
#include "platform/host/dos_view.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace host {

namespace {

namespace fs = std::filesystem;

// Only A to Z change, so other bytes, such as those of accented UTF-8 letters, must match exactly.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Resolves symbolic links as far as the path exists, and falls back to a purely textual clean-up
// on error. Roots and paths both pass through here, because PartsBelow compares them as plain
// text.
std::string Normal(const std::string& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  std::string text = (error ? fs::path(path).lexically_normal() : canonical).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The names of `path` below `root`, nullopt when it is not inside it.
std::optional<std::vector<std::string>> PartsBelow(const std::string& root,
                                                   const std::string& path) {
  // The added slash makes the match end at a whole name: "/mnt/data2" is not inside "/mnt/data".
  if (root != "/" && path != root && path.rfind(root + "/", 0) != 0) return std::nullopt;
  if (root != "/" && path == root) return std::vector<std::string>{};
  std::vector<std::string> parts;
  // Skips the root and its separator: "/mnt/d/a/b" below "/mnt/d" leaves "a/b". The root "/" is
  // its own separator, so only one character goes.
  std::stringstream rest(path.substr(root == "/" ? 1 : root.size() + 1));
  std::string part;
  while (std::getline(rest, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `directory` named `name`: exactly, else without regard to case.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is missing still counts as an entry.
  if (lstat((directory + "/" + name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  const std::string wanted = Lower(name);
  while (dirent* entry = readdir(dir)) {
    // When several names differ only in case, the first one readdir delivers wins, and that order
    // is up to the filesystem.
    if (Lower(entry->d_name) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

DosView::DosView(const std::map<char, std::string>& drives, const std::string& host_cwd)
    : start_host_cwd_(host_cwd) {
  for (const auto& [letter, directory] : drives) drives_[letter].root = Normal(directory);
  // The start drive is the one whose directory holds the start directory most closely.
  size_t best = 0;
  bool found = false;
  const std::string cwd = Normal(host_cwd);
  for (auto& [letter, drive] : drives_) {
    auto parts = PartsBelow(drive.root, cwd);
    // Drives can nest, so the longest root wins: with C: at "/" and D: at "/mnt/d", a start in
    // "/mnt/d/x" selects D:, as 6 characters beat 1.
    if (parts && (!found || drive.root.size() > best)) {
      best = drive.root.size();
      found = true;
      current_ = letter;
    }
  }
  // Outside every drive the start falls to C:, else to the lowest letter, with the current
  // directory at the root. The map must hold at least one drive.
  if (!found) current_ = drives_.count('C') ? 'C' : drives_.begin()->first;
  if (found) drives_[current_].parts = *PartsBelow(drives_[current_].root, cwd);
  start_dos_text_ = std::string{current_, ':', '\\'} + DosDirectory(current_);
  // Cut to the same length the program keeps, so that ChangeDirectory can recognise the text when
  // it comes back.
  if (start_dos_text_.size() > 79) start_dos_text_.resize(79);
}

void DosView::SelectDrive(char letter) {
  if (!HasDrive(letter)) return;
  current_ = letter;
  ApplyProcessDirectory();
}

std::string DosView::DosDirectory(char letter) const {
  auto found = drives_.find(letter == 0 ? current_ : letter);
  if (found == drives_.end()) return "";
  std::string text;
  for (const auto& part : found->second.parts) text += (text.empty() ? "" : "\\") + part;
  return text;
}

std::string DosView::DriveDirectory(char letter) const {
  auto found = drives_.find(letter);
  return found == drives_.end() ? "" : found->second.root;
}

// A root of "/" already ends in the separator, so the first name is added without another. The
// letter must be an existing drive, since at() throws otherwise.
std::string DosView::HostPath(char letter, const std::vector<std::string>& parts) const {
  std::string path = drives_.at(letter).root;
  for (const auto& part : parts) path += (path == "/" ? "" : "/") + part;
  return path;
}

void DosView::ApplyProcessDirectory() const {
  // A directory that has gone away leaves the process where it was, as DOS would.
  [[maybe_unused]] int ignored = chdir(HostPath(current_, drives_.at(current_).parts).c_str());
}

// Turns a DOS path into a drive and the names as the host spells them, or nullopt when the drive
// or a name is missing. With C: at "/" and its current directory usr\bin, "..\LIB" first drops
// "bin", then finds "lib" in "/usr" and gives C and {usr, lib}.
std::optional<std::pair<char, std::vector<std::string>>> DosView::Resolve(
    const std::string& dos_path, bool last_may_be_file) const {
  std::string path = dos_path;
  char letter = current_;
  if (path.size() >= 2 && path[1] == ':') {
    letter = UpperLetter(path[0]);
    path = path.substr(2);
  }
  if (!HasDrive(letter)) return std::nullopt;
  std::vector<std::string> parts;
  // Without a leading separator the path starts from that drive's own current directory, so
  // "D:FOO" depends on where D: stands, even while C: is current.
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) parts = drives_.at(letter).parts;
  std::vector<std::string> names;
  std::string name;
  // The extra backslash ends the last name, which would otherwise never be stored. Empty names
  // from doubled separators are skipped.
  for (char c : path + '\\') {
    if (c == '\\' || c == '/') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == ".") continue;
    if (names[i] == "..") {
      // At the root ".." has no effect, so a path cannot climb out of its drive.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    const std::string parent = HostPath(letter, parts);
    auto entry = FindEntry(parent, names[i]);
    if (!entry) return std::nullopt;
    parts.push_back(*entry);
    const bool last = i + 1 == names.size();
    // Each name must be a directory to go on from; only the last may be something else, and only
    // if the caller allows it.
    if (!(last && last_may_be_file) && !IsDirectory(HostPath(letter, parts))) return std::nullopt;
  }
  return std::make_pair(letter, parts);
}

int16_t DosView::ChangeDirectory(const std::string& dos_path) {
  // The start directory comes back exactly, however long its host path (the
  // program only keeps 79 characters of it).
  if (dos_path == start_dos_text_ && IsDirectory(start_host_cwd_)) {
    const char letter = start_dos_text_[0];
    // Taken from the host path, not from the DOS text, which may have been cut short.
    auto parts = PartsBelow(drives_[letter].root, Normal(start_host_cwd_));
    if (parts) drives_[letter].parts = *parts;
    if (letter == current_ && chdir(start_host_cwd_.c_str()) == 0) return 0;
  }
  auto resolved = Resolve(dos_path, false);
  if (!resolved) return PathNotFound;
  drives_[resolved->first].parts = resolved->second;
  if (resolved->first == current_) ApplyProcessDirectory();
  return 0;
}

int16_t DosView::FileAttributes(const std::string& dos_path, uint16_t& attributes) const {
  constexpr uint16_t Directory = 0x10;
  constexpr uint16_t Archive = 0x20;
  auto resolved = Resolve(dos_path, true);
  // A drive's root has no name of its own to look up, so it is reported as not found. The
  // attributes are left untouched on failure.
  if (!resolved || resolved->second.empty()) return FileNotFound;
  attributes = IsDirectory(HostPath(resolved->first, resolved->second)) ? Directory : Archive;
  return 0;
}

std::optional<std::string> DosView::DosPathOf(const std::string& host_path) const {
  const std::string path = Normal(host_path);
  std::optional<std::string> best;
  size_t best_root = 0;
  for (const auto& [letter, drive] : drives_) {
    auto parts = PartsBelow(drive.root, path);
    // As at the start, the deepest root wins, so a directory on a nested drive gets that drive's
    // letter. On equal roots the lower letter stays.
    if (!parts || (best && drive.root.size() <= best_root)) continue;
    std::string text{letter, ':', '\\'};
    for (size_t i = 0; i < parts->size(); ++i) text += (i ? "\\" : "") + (*parts)[i];
    best = text;
    best_root = drive.root.size();
  }
  return best;
}

std::string DosView::DosSearchList(const std::string& host_path_list) const {
  std::string list;
  std::set<std::string> seen;
  std::stringstream entries(host_path_list);
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    if (entry.empty() || entry[0] != '/' || !IsDirectory(entry)) continue;
    auto dos = DosPathOf(entry);
    // Entries that differ on the host can be one directory in DOS form, as when /bin links to
    // /usr/bin. The first keeps its place, so the search order holds.
    if (!dos || !seen.insert(*dos).second) continue;
    list += (list.empty() ? "" : ";") + *dos;
  }
  return list;
}

}  // namespace host
