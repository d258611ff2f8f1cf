/*
 * Answers DOS-style questions about drives, directories and files out of what a SimConfig
 * describes. Paths go through Resolve, which makes a drive letter and a list of upper-case parts,
 * and Canonical, which gives these the one spelling kept in dirs_ and files_, so that a lookup is
 * a plain set search. Relative paths depend on the current drive and on each drive's current
 * parts, which selecting a drive and changing directory move. Size queries and drive removal
 * change state too, so the order of calls matters.
 */
#include "platform/sim/sim_files.h"

#include <algorithm>

#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/hosted/dos_numbering.h"
#include "platform/hosted/short_text.h"
#include "platform/machine.h"

namespace sim {

namespace {

using hosted::UpperCased;

// A path as DOS keeps it: upper case, "X:\A\B" (the root is "X:\").
std::string Canonical(char drive, const std::vector<std::string>& parts) {
  std::string path{drive, ':', '\\'};
  // The root already ends in a backslash, so the first part gets none: C with A and B gives
  // "C:\A\B".
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "\\" : "") + parts[i];
  return path;
}

}  // namespace

SimFiles::SimFiles(const SimConfig& config) {
  for (const auto& [letter, drive] : config.drives) drives_[letter].config = drive;
  const std::string cwd = UpperCased(config.cwd);
  // A start directory without a drive letter, such as "\UTIL", is on C.
  current_drive_ = cwd.size() >= 2 && cwd[1] == ':' ? cwd[0] : 'C';
  // The start drive exists; without answers of its own it cannot be read.
  if (!drives_.count(current_drive_)) drives_[current_drive_].config.ready = false;
  // The drives must be in place by now, because Resolve refuses a path on a drive that is not in
  // drives_.
  for (const auto& dir : config.dirs) AddDirectoryWithParents(dir);
  AddDirectoryWithParents(cwd);
  for (const auto& file : config.files) {
    if (auto resolved = Resolve(file)) {
      files_.insert(Canonical(resolved->first, resolved->second));
      // A file brings its directories with it: "C:\UTIL\A.TXT" also adds "C:\UTIL", while a file
      // in the root adds none.
      auto parent = resolved->second;
      if (!parent.empty()) parent.pop_back();
      if (!parent.empty()) AddDirectoryWithParents(Canonical(resolved->first, parent));
    }
  }
  // Set last, so that relative names among the directories and files above were taken from the
  // root and not from the start directory.
  if (auto resolved = Resolve(cwd)) drives_[resolved->first].current = resolved->second;
}

// Splits a DOS path into drive and parts, relative to that drive's current
// directory; nullopt when the drive does not exist or DOS refuses the path.
std::optional<SimFiles::Resolved> SimFiles::Resolve(const std::string& raw) const {
  DosPath parsed;
  if (!ParseDosPath(raw.data(), raw.size(), parsed)) return std::nullopt;
  const char drive = parsed.drive != 0 ? parsed.drive : current_drive_;
  auto found = drives_.find(drive);
  if (found == drives_.end()) return std::nullopt;
  std::vector<std::string> parts;
  if (!parsed.from_root) parts = found->second.current;
  for (uint8_t i = 0; i < parsed.count; ++i) {
    const DosPathName& name = parsed.names[i];
    if (name.up) {
      // A step up at the root stays there.
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(UpperCased(raw.substr(name.start, name.length)));
    }
  }
  return std::make_pair(drive, parts);
}

void SimFiles::AddDirectoryWithParents(const std::string& path) {
  if (auto resolved = Resolve(path)) {
    auto parts = resolved->second;
    // Stops before the root, which is therefore never in dirs_; ChangeDirectory and FileAttributes
    // treat it apart.
    while (!parts.empty()) {
      dirs_.insert(Canonical(resolved->first, parts));
      parts.pop_back();
    }
  }
}

const SimFiles::Drive* SimFiles::DriveFor(uint8_t drive) const {
  const char letter = hosted::DriveLetter(drive, current_drive_);
  if (letter == 0) return nullptr;
  auto found = drives_.find(letter);
  return found == drives_.end() ? nullptr : &found->second;
}

void SimFiles::SelectDrive(uint8_t drive0) {
  const char letter = static_cast<char>('A' + drive0);
  if (drive0 < 26 && drives_.count(letter)) current_drive_ = letter;
}

// Matches the exact read number, so it has to be called for every read in turn; a drive with 0
// stays because reads count from 1.
void SimFiles::TakeAwayAt(size_t key_read) {
  std::erase_if(drives_, [&](const auto& drive) { return drive.second.config.gone_at_read == key_read; });
}

// The k-th size (or free) query of a drive answers from its k-th pair.
int64_t SimFiles::Answer(uint8_t drive, bool size) {
  const char letter = hosted::DriveLetter(drive, current_drive_);
  auto found = letter == 0 ? drives_.end() : drives_.find(letter);
  Drive* state = found == drives_.end() ? nullptr : &found->second;
  if (state == nullptr || !state->config.ready || state->config.answers.empty()) return -1;
  size_t& queries = size ? state->size_queries : state->free_queries;
  const auto& answers = state->config.answers;
  // Sizes and free space are counted apart: with pairs (100, 40) and (200, 50), the queries size,
  // size, size, free give 100, 200, 200, 40. The empty list was turned away above, so size() - 1
  // cannot wrap.
  const auto& pair = answers[std::min(queries, answers.size() - 1)];
  ++queries;
  return size ? pair.first : pair.second;
}

std::optional<std::string> SimFiles::CurrentDirectory(uint8_t drive) const {
  const Drive* state = DriveFor(drive);
  if (state == nullptr) return std::nullopt;
  // The letter is a filler that is cut off again with the colon and backslash; at the root exactly
  // those three characters exist, which leaves "".
  return Canonical('X', state->current).substr(3);
}

int16_t SimFiles::ChangeDirectory(const std::string& path) {
  auto resolved = Resolve(path);
  if (!resolved) return dos_error::PathNotFound;
  const auto& [drive, parts] = *resolved;
  if (!parts.empty() && !dirs_.count(Canonical(drive, parts))) return dos_error::PathNotFound;
  // Changes only the named drive's directory; the current drive stays selected even when the path
  // names another one.
  drives_[drive].current = parts;
  return 0;
}

int16_t SimFiles::FileAttributes(const std::string& path, uint16_t& attributes) const {
  auto resolved = Resolve(path);
  if (!resolved || resolved->second.empty()) return dos_error::FileNotFound;
  const std::string canonical = Canonical(resolved->first, resolved->second);
  if (dirs_.count(canonical)) {
    attributes = AttributeDirectory;
    return 0;
  }
  if (files_.count(canonical)) {
    attributes = AttributeArchive;
    return 0;
  }
  return dos_error::FileNotFound;
}

std::string SimFiles::CurrentPath() const {
  auto found = drives_.find(current_drive_);
  // The current drive may have been taken away meanwhile; its root is given then.
  return Canonical(current_drive_, found == drives_.end() ? std::vector<std::string>{} : found->second.current);
}

}  // namespace sim
