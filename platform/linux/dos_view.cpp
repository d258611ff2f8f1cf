/*
 * Maps host directories onto DOS drives and translates paths between the two. Each drive pairs a
 * normalised host root with the names of its current directory below that root, and most methods
 * read or change that map. Resolve turns a DOS path into host names by asking the file calls about
 * one name at a time; ChangeDirectory and FileAttributes build on it. DosPathOfCanonical goes the
 * other way by comparing text alone. The start directory is kept apart under a flag, so that its
 * host path can be given back exactly as it came.
 */
#include "platform/linux/dos_view.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/hosted/dos_numbering.h"

namespace linux_machine {

namespace {

// Without asking the filesystem: "." and ".." and doubled slashes resolved.
std::string Lexical(const std::string& path) {
  // Normalising can leave a trailing slash ("/home/x/.." becomes "/home/"), which would spoil the
  // prefix tests in PartsBelow. The root "/" itself keeps its only slash.
  std::string text = std::filesystem::path(path).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The names of `path` below `root`, nullopt when it is not inside it.
std::optional<std::vector<std::string>> PartsBelow(const std::string& root,
                                                   const std::string& path) {
  // The slash added to the root keeps a mere name prefix out: "/home2" is not inside "/home".
  if (root != "/" && path != root && path.rfind(root + "/", 0) != 0) return std::nullopt;
  if (root != "/" && path == root) return std::vector<std::string>{};
  std::vector<std::string> parts;
  std::stringstream rest(path.substr(root == "/" ? 1 : root.size() + 1));
  std::string part;
  while (std::getline(rest, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

DosView::DosView(const std::map<char, std::string>& drives, const std::string& host_cwd,
                 FileCalls& calls)
    : calls_(calls), start_host_cwd_(host_cwd) {
  // The roots must be in place first, since DosPathOfCanonical searches them for the start drive.
  for (const auto& [letter, directory] : drives) drives_[letter].root = Lexical(directory);
  // The start drive is the one whose directory holds the start directory most closely.
  const auto start = DosPathOfCanonical(Lexical(host_cwd));
  if (start) {
    current_ = start->first;
    // A letter found by DosPathOfCanonical has already passed PartsBelow for this root, so there
    // is a value to take.
    drives_[current_].parts = *PartsBelow(drives_[current_].root, Lexical(host_cwd));
  } else {
    current_ = drives_.count('C') || drives_.empty() ? 'C' : drives_.begin()->first;
  }
  start_dos_text_ = hosted::CurrentDirectoryText(current_, DosDirectory(current_));
}

// A drive keeps its current directory only while its root stays the same; otherwise it begins at
// the new root. The current letter is left alone even if its drive is gone.
void DosView::SetDrives(const std::map<char, std::string>& drives) {
  std::map<char, Drive> next;
  for (const auto& [letter, directory] : drives) {
    Drive& drive = next[letter];
    drive.root = Lexical(directory);
    auto old = drives_.find(letter);
    if (old != drives_.end() && old->second.root == drive.root) drive.parts = old->second.parts;
  }
  drives_ = std::move(next);
}

void DosView::SelectDrive(char letter) {
  if (!HasDrive(letter)) return;
  // Selecting the drive that is already current keeps the exact start path in use.
  if (letter != current_) at_start_directory_ = false;
  current_ = letter;
}

std::string DosView::DosDirectory(char letter) const {
  auto found = drives_.find(letter == 0 ? current_ : letter);
  if (found == drives_.end()) return "";
  std::string text;
  for (const auto& part : found->second.parts) text += (text.empty() ? "" : "\\") + part;
  return text;
}

// Gives the drive's host root, not its current directory, and unlike DosDirectory does not take 0
// as the current drive.
std::string DosView::TitleDirectory(char letter) const {
  auto found = drives_.find(letter);
  return found == drives_.end() ? "" : found->second.root;
}

std::string DosView::CurrentHostDirectory() const {
  if (at_start_directory_) return start_host_cwd_;
  if (!HasDrive(current_)) return "/";
  return HostPath(current_, drives_.at(current_).parts);
}

std::string DosView::HostPath(char letter, const std::vector<std::string>& parts) const {
  std::string path = drives_.at(letter).root;
  for (const auto& part : parts) path += (path == "/" ? "" : "/") + part;
  return path;
}

std::optional<DosView::Resolved> DosView::Resolve(const std::string& dos_path,
                                                  bool last_may_be_file) {
  DosPath parsed;
  if (!ParseDosPath(dos_path.data(), dos_path.size(), parsed)) return std::nullopt;
  Resolved resolved;
  resolved.letter = parsed.drive != 0 ? parsed.drive : current_;
  if (!HasDrive(resolved.letter)) return std::nullopt;
  if (!parsed.from_root) resolved.parts = drives_.at(resolved.letter).parts;
  for (uint8_t i = 0; i < parsed.count; ++i) {
    const DosPathName& name = parsed.names[i];
    if (name.up) {
      // A step up at the drive's root stays there, so a path cannot climb out of the mapped
      // directory.
      if (!resolved.parts.empty()) resolved.parts.pop_back();
      resolved.directory = true;
      continue;
    }
    const FileAnswer entry =
        calls_.Ask({FileOp::FindEntry, HostPath(resolved.letter, resolved.parts),
                    dos_path.substr(name.start, name.length)});
    if (!entry.answered || !entry.found) return std::nullopt;
    // The name the lookup returned is stored, not the one typed, so HostPath builds the next query
    // from it.
    resolved.parts.push_back(entry.text);
    resolved.directory = entry.directory;
    const bool last = i + 1 == parsed.count;
    if (!resolved.directory && !(last && last_may_be_file)) return std::nullopt;
  }
  return resolved;
}

int16_t DosView::ChangeDirectory(const std::string& dos_path) {
  // The start directory comes back exactly, however long its host path
  // (hosted::CurrentDirectoryText).
  if (dos_path == start_dos_text_) {
    const char letter = start_dos_text_[0];
    const FileAnswer start = calls_.Ask({FileOp::Stat, start_host_cwd_, ""});
    // A start directory that does not answer would hang the walk to it as well.
    if (!start.answered) return dos_error::PathNotFound;
    if (start.directory) {
      if (HasDrive(letter)) {
        if (auto parts = PartsBelow(drives_[letter].root, Lexical(start_host_cwd_)))
          drives_[letter].parts = *parts;
      }
      if (letter == current_) {
        at_start_directory_ = true;
        return 0;
      }
    }
  }
  auto resolved = Resolve(dos_path, false);
  if (!resolved) return dos_error::PathNotFound;
  // Set only after the whole path has resolved, so a failed change leaves the drive where it was.
  drives_[resolved->letter].parts = resolved->parts;
  if (resolved->letter == current_) at_start_directory_ = false;
  return 0;
}

int16_t DosView::FileAttributes(const std::string& dos_path, uint16_t& attributes) {
  constexpr uint16_t Directory = 0x10;
  constexpr uint16_t Archive = 0x20;
  auto resolved = Resolve(dos_path, true);
  // A drive's root has no entry of its own, so it counts as not found.
  if (!resolved || resolved->parts.empty()) return dos_error::FileNotFound;
  attributes = resolved->directory ? Directory : Archive;
  return 0;
}

std::optional<std::pair<char, std::string>> DosView::DosPathOfCanonical(
    const std::string& path) const {
  std::optional<std::pair<char, std::string>> best;
  size_t best_root = 0;
  for (const auto& [letter, drive] : drives_) {
    auto parts = PartsBelow(drive.root, path);
    // The longest root wins: with C=/ and D=/home, "/home/ann" becomes "D:\ann", not
    // "C:\home\ann". On equal roots the earlier letter stays.
    if (!parts || (best && drive.root.size() <= best_root)) continue;
    std::string text{letter, ':', '\\'};
    for (size_t i = 0; i < parts->size(); ++i) text += (i ? "\\" : "") + (*parts)[i];
    best = std::make_pair(letter, text);
    best_root = drive.root.size();
  }
  return best;
}

std::string DosView::DosSearchList(const std::string& host_path_list) {
  std::string list;
  std::set<std::string> seen;
  std::stringstream entries(host_path_list);
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    if (entry.empty() || entry[0] != '/') continue;
    const FileAnswer canonical = calls_.Ask({FileOp::Canonical, entry, ""});
    if (!canonical.answered || !canonical.directory) continue;
    auto dos = DosPathOfCanonical(canonical.text);
    if (!dos || !seen.insert(dos->second).second) continue;
    list += (list.empty() ? "" : ";") + dos->second;
  }
  return list;
}

}  // namespace linux_machine
