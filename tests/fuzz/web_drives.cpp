// The page's DOS view of its drives, built natively: the input is what a page
// hands in (drives, figures, texts, in any order and of any bytes), then the
// program's calls after the start.
#include <memory>
#include <string>

#include "platform/web/web_drives.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Copies a text into a ShortString, whose length is set from one byte: 256 characters would wrap
// to 0. The callers pass what Bytes::Text() reads, at most 255 characters, so nothing is lost
// here.
ShortString ShortOf(const std::string& text) {
  ShortString s;
  s.length = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < s.length; ++i) s.chars[i] = text[i];
  return s;
}

// 0 is the answer for no drive, so it passes beside the letters A to Z.
void CheckLetter(char letter, const char* what) {
  fuzz::Check(letter == 0 || (letter >= 'A' && letter <= 'Z'), what, std::to_string(int(letter)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  const auto drives_storage = std::make_unique<web::Drives>();  // too big for a stack
  web::Drives& drives = *drives_storage;
  // What the page hands in, up to the start.
  for (bool started = false; !started && !in.Empty();) {
    // The remainder makes every input byte a valid choice. The loop ends at choice 4 or where the
    // input ends, so SetUp() runs either way.
    switch (in.Byte() % 5) {
      case 0: {
        // Letter and flags are read in statements of their own: C++ leaves the order in which a
        // call's arguments are worked out open, and one input must mean the same on every build.
        const char letter = static_cast<char>(in.Byte());
        const uint8_t flags = in.Byte();
        drives.AddSample(letter, flags & 1, in.Number<uint8_t>());
        break;
      }
      case 1: {
        const char letter = static_cast<char>(in.Byte());
        const auto size_bytes = in.Number<int64_t>();
        drives.AddAnswer(letter, size_bytes, in.Number<int64_t>());
        break;
      }
      case 2:
        drives.AddStorage(static_cast<char>(in.Byte()));
        break;
      case 3: {
        // The remainder keeps the cast within the values 0 to 4.
        const auto kind = static_cast<web::TextKind>(in.Byte() % 5);
        const std::string text = in.Text();
        drives.AddText(kind, text.data(), text.size());
        break;
      }
      case 4:
        started = true;
        break;
    }
  }
  drives.SetUp();
  fuzz::Check(drives.Current() >= 'A' && drives.Current() <= 'Z', "the current drive is a letter");
  // The program's calls.
  while (!in.Empty()) {
    // Each turn takes at least this one byte, so the loop ends; reads past the input's end give
    // zeros.
    switch (in.Byte() % 9) {
      case 0: {
        const char letter = static_cast<char>(in.Byte());
        const bool size_query = in.Byte() & 1;
        (void)drives.SampleAnswer(letter, size_query);
        break;
      }
      case 1:
        drives.NoteKeyRead(in.Byte());
        break;
      case 2:
        drives.Select(static_cast<char>(in.Byte()));
        break;
      case 3:
        CheckLetter(drives.LetterOf(in.Byte()), "a drive number names a letter or none");
        break;
      case 4:
        (void)drives.Directory(static_cast<char>(in.Byte()));
        break;
      case 5:
        (void)drives.ChangeDirectory(ShortOf(in.Text()));
        break;
      case 6: {
        uint16_t attributes = 0;
        (void)drives.FileAttributes(ShortOf(in.Text()), attributes);
        break;
      }
      case 7: {
        ShortString entry;
        (void)drives.EnvironmentEntry(in.Number<uint16_t>(), entry);
        break;
      }
      case 8:
        (void)drives.SourceOf(static_cast<char>(in.Byte()));
        break;
    }
    // Checked after each call, not once at the end, so a failure points at the call that caused
    // it.
    fuzz::Check(drives.Current() >= 'A' && drives.Current() <= 'Z', "the current drive is a letter");
  }
  return 0;
}
