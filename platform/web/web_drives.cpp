/*
 * Keeps the table of 26 drives behind the page's DOS calls and answers queries about their
 * figures, directories, files and environment. The Add calls first collect raw texts and figures;
 * SetUp then turns the texts into absolute upper-case paths, and the later lookups depend on it
 * having run. Resolve is the common route for paths: it merges a raw path with the drive's current
 * directory into the one spelling that the directory and file lists store, so a lookup is a plain
 * byte comparison.
 */
#include "platform/web/web_drives.h"

#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/machine.h"

namespace web {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Same(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// A text already in the list counts as added and takes no room. The limits are tested before
// anything is written, so a refused text leaves the list as it was.
template <size_t Bytes, size_t Entries>
bool Drives::TextList<Bytes, Entries>::Add(const char* from, size_t size) {
  if (Contains(from, size)) return true;
  if (count == Entries || used + size > Bytes || size > 0xFFFF) return false;
  for (size_t i = 0; i < size; ++i) text[used + i] = from[i];
  offset[count] = static_cast<uint32_t>(used);
  length[count] = static_cast<uint16_t>(size);
  used += size;
  ++count;
  return true;
}

// Compares bytes exactly, case included, so paths must have gone through Resolve before they are
// looked up.
template <size_t Bytes, size_t Entries>
bool Drives::TextList<Bytes, Entries>::Contains(const char* from, size_t size) const {
  for (size_t i = 0; i < count; ++i)
    if (length[i] == size && Same(text + offset[i], from, size)) return true;
  return false;
}

// A repeated letter keeps its first `ready` and first block of figures; only a nonzero
// `gone_at_read` is taken over. The result is false only for a letter outside A to Z.
bool Drives::AddSample(char letter, bool ready, uint32_t gone_at_read) {
  if (letter < 'A' || letter > 'Z') return false;
  Drive& drive = Of(letter);
  if (drive.source == DriveSource::None) {
    drive.source = DriveSource::Sample;
    drive.ready = ready;
    // The drive's figures will start where the shared table ends now.
    drive.first_answer = static_cast<uint16_t>(answer_count_);
  }
  // An unplugged drive may be named before or after its figures.
  if (gone_at_read != 0) drive.gone_at_read = gone_at_read;
  return true;
}

bool Drives::AddAnswer(char letter, int64_t size, int64_t free) {
  if (letter < 'A' || letter > 'Z' || answer_count_ == sizeof answers_ / sizeof answers_[0])
    return false;
  Drive& drive = Of(letter);
  // A drive's figures are handed in together, right after it.
  if (drive.first_answer + drive.answer_count != answer_count_) return false;
  // With first_answer 5 and two pairs stored, this pair must land at index 7; had another drive
  // added one in between, the count would be 8 and the pair refused above.
  answers_[answer_count_++] = {size, free};
  ++drive.answer_count;
  return true;
}

void Drives::AddStorage(char letter) {
  if (letter >= 'A' && letter <= 'Z') Of(letter).source = DriveSource::Storage;
}

bool Drives::AddText(TextKind kind, const char* text, size_t length) {
  // A ShortString keeps its length in one byte.
  if (length > 255) return false;
  ShortString value;
  value.length = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) value.chars[i] = text[i];
  switch (kind) {
    case TextKind::Cwd:
      cwd_ = value;
      return true;
    case TextKind::Dir:
      return given_dirs_.Add(text, length);
    case TextKind::File:
      return given_files_.Add(text, length);
    case TextKind::Env: {
      // Each entry as it comes, the same one twice too.
      if (env_.count == sizeof env_.offset / sizeof env_.offset[0] ||
          env_.used + length > sizeof env_.text)
        return false;
      for (size_t i = 0; i < length; ++i) env_.text[env_.used + i] = text[i];
      env_.offset[env_.count] = static_cast<uint32_t>(env_.used);
      env_.length[env_.count] = static_cast<uint16_t>(length);
      env_.used += length;
      ++env_.count;
      return true;
    }
    case TextKind::CommandTail:
      tail_ = value;
      return true;
  }
  return false;
}

// Gives true even for a path that was cut off, so callers must test `too_long` as well. With
// UTIL\BIN current on C:, "..\X" grows to C:\UTIL\BIN, shrinks to C:\UTIL and ends as C:\UTIL\X.
bool Drives::Resolve(const char* raw, size_t length, Resolved& out) const {
  DosPath parsed;
  if (!ParseDosPath(raw, length, parsed)) return false;
  const char drive = parsed.drive != 0 ? parsed.drive : current_;
  if (drive < 'A' || drive > 'Z' || Of(drive).source == DriveSource::None) return false;
  out.drive = drive;
  out.path[0] = drive;
  out.path[1] = ':';
  out.path[2] = '\\';
  out.length = 3;
  out.too_long = false;
  // One name more, after a backslash unless it is the first below the root.
  auto append = [&out](const char* from, size_t size) {
    if (out.length > 3 && out.length < Longest) out.path[out.length++] = '\\';
    for (size_t i = 0; i < size; ++i) {
      if (out.length >= Longest) {
        // Stays set even if a later ".." shortens the path again, since characters were lost.
        out.too_long = true;
        return;
      }
      out.path[out.length++] = Upper(from[i]);
    }
  };
  if (!parsed.from_root) {
    const ShortString& current = Of(drive).current;
    if (current.length > 0) append(current.chars, current.length);
  }
  for (uint8_t i = 0; i < parsed.count; ++i) {
    const DosPathName& name = parsed.names[i];
    if (name.up) {
      // Back to the last backslash after the root, or to the root.
      while (out.length > 3 && out.path[out.length - 1] != '\\') --out.length;
      // Drops the backslash too: C:\UTIL\BIN goes from 11 characters to 8, then to 7. At the root
      // the length stays 3, so ".." has no effect there.
      if (out.length > 3) --out.length;
    } else {
      append(raw + name.start, name.length);
    }
  }
  return true;
}

// A path that does not resolve is skipped and leaves `fits_` alone; only a full table clears it.
void Drives::AddDirectoryWithParents(const char* raw, size_t length) {
  Resolved resolved;
  if (!Resolve(raw, length, resolved) || resolved.too_long) return;
  // "X:\A\B", then "X:\A"; the root always exists.
  for (size_t end = resolved.length; end > 3;) {
    if (!dirs_.Add(resolved.path, end)) fits_ = false;
    while (end > 3 && resolved.path[end - 1] != '\\') --end;
    if (end > 3) --end;
  }
}

// The order matters: the current drive comes first because paths without a letter resolve against
// it, and the start directory is stored last, so relative texts handed in by the page count from
// the root.
void Drives::SetUp() {
  for (size_t i = 0; i < cwd_.length; ++i) cwd_.chars[i] = Upper(cwd_.chars[i]);
  // The page checks the address, but the table is indexed by this letter: only A to Z.
  const bool lettered = cwd_.length >= 2 && cwd_.chars[1] == ':' && cwd_.chars[0] >= 'A' &&
                        cwd_.chars[0] <= 'Z';
  current_ = lettered ? cwd_.chars[0] : 'C';
  // The start drive exists; without figures of its own it cannot be read.
  if (Of(current_).source == DriveSource::None) AddSample(current_, false, 0);
  for (size_t i = 0; i < given_dirs_.count; ++i)
    AddDirectoryWithParents(given_dirs_.text + given_dirs_.offset[i], given_dirs_.length[i]);
  AddDirectoryWithParents(cwd_.chars, cwd_.length);
  for (size_t i = 0; i < given_files_.count; ++i) {
    Resolved file;
    if (!Resolve(given_files_.text + given_files_.offset[i], given_files_.length[i], file) ||
        file.too_long)
      continue;
    if (!files_.Add(file.path, file.length)) fits_ = false;
    // For C:\UTIL\A.TXT this stops at 8, just past the backslash, and 7 characters give C:\UTIL. A
    // file in the root stops at 3 and has no parent to add.
    size_t parent = file.length;
    while (parent > 3 && file.path[parent - 1] != '\\') --parent;
    if (parent > 3) AddDirectoryWithParents(file.path, parent - 1);
  }
  Resolved start;
  if (Resolve(cwd_.chars, cwd_.length, start) && !start.too_long && start.length - 3 <= 255) {
    ShortString& current = Of(start.drive).current;
    current.length = static_cast<uint8_t>(start.length - 3);
    for (size_t i = 3; i < start.length; ++i) current.chars[i - 3] = start.path[i];
  }
}

DriveSource Drives::SourceOf(char letter) const {
  return letter >= 'A' && letter <= 'Z' ? Of(letter).source : DriveSource::None;
}

// Size and free queries advance separate counters, so each walks the figures on its own. Once they
// run out the last one repeats: with two pairs, four size queries read 0, 1, 1, 1.
int64_t Drives::SampleAnswer(char letter, bool size) {
  if (SourceOf(letter) != DriveSource::Sample) return -1;
  Drive& drive = Of(letter);
  if (!drive.ready || drive.answer_count == 0) return -1;
  uint32_t& queries = size ? drive.size_queries : drive.free_queries;
  const uint32_t k = queries < drive.answer_count ? queries : drive.answer_count - 1u;
  ++queries;
  const Answer& answer = answers_[drive.first_answer + k];
  return size ? answer.size : answer.free;
}

// Resetting the entry makes the letter nonexistent for later calls. `current_` is not moved, so if
// the current drive goes, LetterOf(0) gives 0. Reads count from 1, so a `gone_at_read` of 0 never
// matches.
void Drives::NoteKeyRead(uint32_t read) {
  for (Drive& drive : drives_)
    if (drive.source != DriveSource::None && drive.gone_at_read == read) drive = Drive{};
}

void Drives::Select(char letter) {
  if (SourceOf(letter) != DriveSource::None) current_ = letter;
}

char Drives::LetterOf(uint8_t drive) const {
  if (drive > 26) return 0;
  const char letter = drive == 0 ? current_ : static_cast<char>('A' + drive - 1);
  return SourceOf(letter) == DriveSource::None ? 0 : letter;
}

ShortString Drives::Directory(char letter) const {
  return SourceOf(letter) == DriveSource::None ? ShortString{} : Of(letter).current;
}

// Changes the directory of the drive named in the path, which need not be the current one, and
// leaves the current drive as it is. On failure nothing changes.
int16_t Drives::ChangeDirectory(const ShortString& path) {
  Resolved resolved;
  if (!Resolve(path.chars, path.length, resolved) || resolved.too_long) return dos_error::PathNotFound;
  if (!resolved.AtRoot() && !dirs_.Contains(resolved.path, resolved.length)) return dos_error::PathNotFound;
  ShortString& current = Of(resolved.drive).current;
  current.length = static_cast<uint8_t>(resolved.length - 3);
  for (size_t i = 3; i < resolved.length; ++i) current.chars[i - 3] = resolved.path[i];
  return 0;
}

// The root itself is reported as not found, and a path listed as both directory and file answers
// as a directory. `attributes` is written only on success.
int16_t Drives::FileAttributes(const ShortString& path, uint16_t& attributes) {
  Resolved resolved;
  if (!Resolve(path.chars, path.length, resolved) || resolved.too_long || resolved.AtRoot())
    return dos_error::FileNotFound;
  if (dirs_.Contains(resolved.path, resolved.length)) {
    attributes = AttributeDirectory;
    return 0;
  }
  if (files_.Contains(resolved.path, resolved.length)) {
    attributes = AttributeArchive;
    return 0;
  }
  return dos_error::FileNotFound;
}

bool Drives::EnvironmentEntry(uint16_t index, ShortString& entry) const {
  if (index >= env_.count) return false;
  // The cast loses nothing, because AddText refuses texts over 255 characters.
  entry.length = static_cast<uint8_t>(env_.length[index]);
  for (size_t i = 0; i < entry.length; ++i) entry.chars[i] = env_.text[env_.offset[index] + i];
  return true;
}

}  // namespace web
