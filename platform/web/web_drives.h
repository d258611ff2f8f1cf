#pragma once
// The page's DOS view of its drives: C: as this page's storage, or the drives,
// directories and files of a sample PC that the page's address describes. The
// sample PC answers as the simulated PC of volgauge-sim does (the k-th size
// query the k-th figure, drives that go at a key read, one current directory
// per drive). Fixed capacities, no heap: what does not fit is refused when the
// page hands it in.
#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

namespace web {

enum class DriveSource : uint8_t { None, Sample, Storage };

// What the page hands in for one text.
enum class TextKind : uint8_t { Cwd, Dir, File, Env, CommandTail };

class Drives {
 public:
  // Drive `letter` (A to Z) exists; false when it already does.
  bool AddSample(char letter, bool ready, uint32_t gone_at_read);
  bool AddAnswer(char letter, int64_t size, int64_t free);
  void AddStorage(char letter);
  // false when the text does not fit what the page keeps.
  bool AddText(TextKind kind, const char* text, size_t length);
  // After everything is handed in: the current drive and directories as the PC starts.
  void SetUp();
  // false when SetUp found more directories or files, with their parents, than fit.
  bool Fits() const { return fits_; }

  DriveSource SourceOf(char letter) const;
  // The k-th query of a sample drive; -1 when it cannot be read. A storage
  // drive reads as `unreadable` here: the page asks the browser.
  int64_t SampleAnswer(char letter, bool size);
  // Key read `read` begins: drives unplugged at it go.
  void NoteKeyRead(uint32_t read);

  char Current() const { return current_; }
  void Select(char letter);
  // 0 = current, 1 = A:, ...; 0 when there is no such drive.
  char LetterOf(uint8_t drive) const;
  ShortString Directory(char letter) const;
  int16_t ChangeDirectory(const ShortString& path);
  int16_t FileAttributes(const ShortString& path, uint16_t& attributes);

  const ShortString& CommandTail() const { return tail_; }
  bool EnvironmentEntry(uint16_t index, ShortString& entry) const;

 private:
  struct Drive {
    DriveSource source = DriveSource::None;
    bool ready = true;
    uint32_t gone_at_read = 0;
    uint16_t first_answer = 0;
    uint16_t answer_count = 0;
    uint32_t size_queries = 0, free_queries = 0;
    ShortString current;  // below the root: "" or "UTIL\BIN", upper case
  };
  struct Answer {
    int64_t size, free;
  };
  // Texts one after another in one pool, each found by its offset and length.
  template <size_t Bytes, size_t Entries>
  struct TextList {
    char text[Bytes];
    uint32_t offset[Entries];
    uint16_t length[Entries];
    size_t used = 0, count = 0;
    bool Add(const char* from, size_t size);
    bool Contains(const char* from, size_t size) const;
  };
  // A resolved path: "X:\A\B", at most Longest characters.
  static constexpr size_t Longest = 512;
  struct Resolved {
    char drive = 0;
    char path[Longest];
    size_t length = 0;
    bool too_long = false;
    bool AtRoot() const { return length <= 3; }
  };

  Drive& Of(char letter) { return drives_[letter - 'A']; }
  const Drive& Of(char letter) const { return drives_[letter - 'A']; }
  bool Resolve(const char* raw, size_t length, Resolved& out) const;
  void AddDirectoryWithParents(const char* raw, size_t length);

  Drive drives_[26];
  Answer answers_[2048];
  size_t answer_count_ = 0;
  char current_ = 'C';
  ShortString cwd_ = Str("C:\\");
  ShortString tail_;
  TextList<65536, 2048> given_dirs_, given_files_;
  TextList<131072, 8192> dirs_, files_;
  TextList<33000, 16384> env_;
  bool fits_ = true;
};

}  // namespace web
