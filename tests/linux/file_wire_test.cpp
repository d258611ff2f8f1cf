/*
 * Tests the byte form of file questions and answers, and the passing of an open descriptor over a
 * Unix socket. Encoded turns a FileQuestion or FileAnswer into bytes; the matching decoder returns
 * a complete value or nothing, so its result must be tested before it is read.
 */
#include "platform/linux/file_wire.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace linux_machine;

TEST(FileWire, QuestionsAndAnswersComeBackAsTheyWereSent) {
  const FileQuestion question{FileOp::FindEntry, "/home/a b", "VOLGAUGE.DOC"};
  const auto back = DecodedQuestion(Encoded(question));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->op, question.op);
  EXPECT_EQ(back->path, question.path);
  EXPECT_EQ(back->name, question.name);

  FileAnswer answer;
  answer.found = answer.directory = true;
  answer.mount_id = 42;
  answer.device = (uint64_t{259} << 32) | 7;  // every bit of a 64-bit device number
  answer.size = 1'000'000;
  answer.free = 250'000;
  answer.text = "Volgauge.doc";
  const auto got = DecodedAnswer(Encoded(answer));
  ASSERT_TRUE(got);
  // Not set by hand above, yet a decoded answer must have it true.
  EXPECT_TRUE(got->answered);
  EXPECT_TRUE(got->found && got->directory);
  EXPECT_EQ(got->mount_id, 42u);
  EXPECT_EQ(got->device, answer.device);
  EXPECT_EQ(got->size, 1'000'000);
  EXPECT_EQ(got->free, 250'000);
  EXPECT_EQ(got->text, "Volgauge.doc");
}

TEST(FileWire, ADamagedMessageIsNoMessage) {
  const std::vector<char> whole = Encoded(FileQuestion{FileOp::Stat, "/usr", "bin"});
  // Tries each proper prefix, from no bytes at all to one short of the whole; none may pass for a
  // shorter question.
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(DecodedQuestion({whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)})) << cut;
  std::vector<char> longer = whole;
  longer.push_back('x');
  EXPECT_FALSE(DecodedQuestion(longer));
  EXPECT_FALSE(DecodedAnswer({}));
  // A flag is 0 or 1: any other byte there breaks the answer.
  FileAnswer answer;
  answer.text = "/home";
  const std::vector<char> answer_bytes = Encoded(answer);
  ASSERT_TRUE(DecodedAnswer(answer_bytes));
  // The first two bytes of an encoded answer are flags, and each is spoiled in turn while the rest
  // stays intact.
  for (const size_t flag : {size_t{0}, size_t{1}}) {
    for (const char byte : {'\x02', '\xFF'}) {
      std::vector<char> broken = answer_bytes;
      broken[flag] = byte;
      EXPECT_FALSE(DecodedAnswer(broken)) << "flag " << flag << " byte " << int(byte);
    }
  }
}

TEST(FileWire, ADescriptorTravelsBesideItsData) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const int sent_value = 1234;
  ASSERT_TRUE(SendWithDescriptor(pair[0], &sent_value, sizeof sent_value, pipe_ends[1]));
  int value = 0, fd = -1;
  ASSERT_TRUE(ReceiveWithDescriptor(pair[1], &value, sizeof value, fd));
  EXPECT_EQ(value, 1234);
  ASSERT_GE(fd, 0);
  // The receiver gets a descriptor number of its own for the same pipe, and has to close it
  // separately.
  EXPECT_NE(fd, pipe_ends[1]);
  struct stat got {}, original {};
  ASSERT_EQ(fstat(fd, &got), 0);
  ASSERT_EQ(fstat(pipe_ends[1], &original), 0);
  EXPECT_EQ(got.st_ino, original.st_ino);  // the same pipe
  close(fd);
  // Without a descriptor the data still comes, and none with it.
  ASSERT_TRUE(SendWithDescriptor(pair[0], &sent_value, sizeof sent_value, -1));
  // Starts at 99 so that the -1 below can only come from the call itself.
  ASSERT_TRUE(ReceiveWithDescriptor(pair[1], &value, sizeof value, fd = 99));
  EXPECT_EQ(fd, -1);
  for (int end : {pair[0], pair[1], pipe_ends[0], pipe_ends[1]}) close(end);
}

}  // namespace
