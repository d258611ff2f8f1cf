// DOS paths taken apart: what is accepted names only pieces of its own text,
// and each name is one DOS allows.
#include <string>

#include "platform/dos_path.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  DosPath path;
  // A refused text ends the run here; path is looked at only after a success.
  if (!ParseDosPath(text, size, path)) return 0;
  fuzz::Check(size <= DosPathMaxLength, "a path DOS takes is not too long");
  fuzz::Check(path.drive == 0 || (path.drive >= 'A' && path.drive <= 'Z'), "the drive is a letter");
  fuzz::Check(path.count <= sizeof path.names / sizeof path.names[0], "the names fit");
  for (uint8_t i = 0; i < path.count; ++i) {
    const DosPathName& name = path.names[i];
    // The sum is made in size_t, so start and length cannot wrap round in a narrower type and pass
    // for a piece inside the text.
    fuzz::Check(name.length > 0 && size_t{name.start} + name.length <= size, "a name lies in the text");
    const std::string piece(text + name.start, name.length);
    fuzz::Check(piece != "." && (name.up ? piece == ".." : piece != ".."), "dots are taken as DOS does",
                piece);
    // Read as unsigned, bytes from 128 up count as 32 or more; as a signed char they would be
    // negative and fail.
    for (const char c : piece)
      fuzz::Check(static_cast<unsigned char>(c) >= 32 && std::string("\"*?<>|:\\/").find(c) == std::string::npos,
                  "a name holds only what DOS allows", piece);
  }
  return 0;
}
