// The file helper's wire: a message decoded as a question and as an answer;
// what decodes encodes back to the very same bytes.
#include <vector>

#include "platform/linux/file_wire.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char> message(data, data + size);
  if (const auto question = linux_machine::DecodedQuestion(message))
    fuzz::Check(linux_machine::Encoded(*question) == message, "a question encodes back as it came");
  if (const auto answer = linux_machine::DecodedAnswer(message)) {
    // A bool holds only true or false: a sanitizer sees any other load here.
    volatile bool found = answer->found, directory = answer->directory;
    (void)found;
    (void)directory;
    if (answer->text.size() <= 4096)
      fuzz::Check(linux_machine::Encoded(*answer) == message, "an answer encodes back as it came");
  }
  return 0;
}
