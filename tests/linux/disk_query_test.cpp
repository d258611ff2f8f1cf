#include "platform/linux/disk_query.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/linux/file_answers.h"
#include "platform/linux/file_helper.h"

namespace {

using namespace std::chrono_literals;
constexpr int64_t Max = std::numeric_limits<int64_t>::max();

// The first row gives 1000 * 1024 = 1,024,000 bytes and 200 * 1024 = 204,800 free. In the row with
// 2^20-byte blocks, the size would be 2^70 and the free space 2^63, just one above Max, so both
// are held at Max instead of wrapping to a negative number.
TEST(DiskQuery, FiguresUseFragmentSizeAndBlocksAvailable) {
  const struct {
    unsigned long bsize, frsize;
    fsblkcnt_t blocks, bfree, bavail;
    int64_t size, free;
  } cases[] = {
      {4096, 1024, 1000, 300, 200, 1'024'000, 204'800},  // not f_bsize, not f_bfree
      {4096, 0, 10, 5, 4, 40'960, 16'384},               // no fragment size: the block size
      {512, 512, 0, 0, 0, 0, 0},
      {1ul << 20, 1ul << 20, fsblkcnt_t{1} << 50, 0, fsblkcnt_t{1} << 43, Max, Max},  // too large: the largest count
      // More available than there is: never more free than the size.
      {4096, 4096, 1000, 0, 5000, 4'096'000, 4'096'000},
      {4096, 4096, 1000, 0, ~fsblkcnt_t{0}, 4'096'000, 4'096'000},
      {4096, 4096, ~fsblkcnt_t{0}, 0, ~fsblkcnt_t{0}, Max, Max},
  };
  for (const auto& c : cases) {
    // The braces zero the fields not set below, so the result depends on these five alone.
    struct statvfs info {};
    info.f_bsize = c.bsize;
    info.f_frsize = c.frsize;
    info.f_blocks = c.blocks;
    info.f_bfree = c.bfree;
    info.f_bavail = c.bavail;
    const linux_machine::DiskSpace space = linux_machine::SpaceFromStatvfs(info);
    EXPECT_EQ(space.size, c.size) << c.blocks;
    EXPECT_EQ(space.free, c.free) << c.blocks;
  }
}

// Answers every space question with 100 and 40 on mount 7, and counts them.
class CountingCalls final : public linux_machine::FileCalls {
 public:
  linux_machine::FileAnswer Ask(const linux_machine::FileQuestion& question) override {
    asked.push_back(question.path);
    linux_machine::FileAnswer answer;
    answer.answered = !unanswered;
    answer.found = question.path != "/gone";
    answer.directory = true;
    answer.mount_id = mount_id;
    answer.device = device;
    answer.size = 100;
    answer.free = 40;
    return answer;
  }
  std::vector<std::string> asked;
  bool unanswered = false;
  uint64_t mount_id = 7;
  uint64_t device = makedev(8, 1);
};

TEST(DiskQuery, OnePassSharesOneAnswerWhileTheQueriesFollowEachOtherClosely) {
  CountingCalls calls;
  auto now = std::chrono::steady_clock::time_point{};
  // The clock is a lambda reading the local variable, so time passes only where the test adds to
  // it.
  linux_machine::DiskQueries queries(calls, [&] { return now; });
  for (int i = 0; i < 6; ++i) EXPECT_EQ(queries.Query('D', "/d", 7).free, 40);
  EXPECT_EQ(calls.asked.size(), 1u);
  // A gap of exactly ReuseWithin still shares the answer; the later step of one millisecond more
  // does not.
  now += linux_machine::DiskQueries::ReuseWithin;
  queries.Query('D', "/d", 7);
  EXPECT_EQ(calls.asked.size(), 1u);  // still close to the last one
  now += linux_machine::DiskQueries::ReuseWithin + 1ms;
  queries.Query('D', "/d", 7);
  EXPECT_EQ(calls.asked.size(), 2u);  // too long after it
  // The clock has not moved since the last query, so the change of drive alone causes this
  // question.
  queries.Query('E', "/e", 7);
  EXPECT_EQ(calls.asked.size(), 3u);  // another drive
  queries.NewPass();
  queries.Query('E', "/e", 7);
  EXPECT_EQ(calls.asked.size(), 4u);  // a new pass
  EXPECT_EQ(calls.asked.back(), "/e");
}

// NewPass between the queries makes each one ask again; otherwise the first 100 could be reused
// and hide a failure. The fake always reports mount 7, so expecting 7 passes, 0 skips the
// comparison and 8 is refused.
TEST(DiskQuery, AnythingButTheFiguresOfTheMountedFilesystemIsMinusOne) {
  CountingCalls calls;
  linux_machine::DiskQueries queries(calls);
  EXPECT_EQ(queries.Query('D', "/d", 7).size, 100);
  queries.NewPass();
  EXPECT_EQ(queries.Query('D', "/d", 0).size, 100);  // no mount to check
  queries.NewPass();
  EXPECT_EQ(queries.Query('D', "/d", 8).size, -1);  // what lies beneath an unmounted drive
  queries.NewPass();
  EXPECT_EQ(queries.Query('D', "/gone", 7).free, -1);
  queries.NewPass();
  calls.unanswered = true;
  EXPECT_EQ(queries.Query('D', "/d", 7).size, -1);
}

TEST(DiskQuery, WithoutAMountIdTheDeviceNamesTheMount) {
  CountingCalls calls;
  calls.mount_id = 0;  // statx's bit clear, or set with a 0 (qemu-user 7.2)
  linux_machine::DiskQueries queries(calls);
  const struct {
    uint64_t mount_id, device;
    int64_t size;
  } cases[] = {
      {7, makedev(8, 1), 100},
      {7, makedev(8, 2), -1},  // what lies beneath an unmounted drive
      {0, makedev(8, 1), 100},  // a fixed letter whose mount was found by its device
      {0, makedev(8, 2), -1},
      {7, 0, 100},  // no device known either: any
  };
  for (const auto& c : cases) {
    queries.NewPass();
    EXPECT_EQ(queries.Query('D', "/d", c.mount_id, c.device).size, c.size)
        << c.mount_id << " " << major(c.device) << ":" << minor(c.device);
  }
  // With a mount id the id decides, whatever the device.
  calls.mount_id = 7;
  queries.NewPass();
  EXPECT_EQ(queries.Query('D', "/d", 7, makedev(8, 2)).size, 100);
  queries.NewPass();
  EXPECT_EQ(queries.Query('D', "/d", 8, makedev(8, 1)).size, -1);
}

TEST(DiskQuery, StatxWithoutAMountIdGivesNone) {
  const struct {
    uint32_t mask;
    uint64_t mnt_id, want;
  } cases[] = {
      {STATX_TYPE | STATX_MNT_ID, 42, 42},
      {STATX_TYPE, 42, 0},                  // a kernel before 5.8: the bit clear
      {STATX_TYPE | STATX_MNT_ID, 0, 0},    // qemu-user 7.2: the bit set, the id 0
  };
  for (const auto& c : cases) {
    struct statx info {};
    info.stx_mask = c.mask;
    info.stx_mode = S_IFDIR | 0755;
    info.stx_mnt_id = c.mnt_id;
    info.stx_dev_major = 254;
    info.stx_dev_minor = 3;
    const linux_machine::PathFacts facts = linux_machine::FactsFromStatx(info);
    EXPECT_TRUE(facts.directory);
    EXPECT_EQ(facts.mount_id, c.want) << c.mask << " " << c.mnt_id;
    EXPECT_EQ(facts.device, makedev(254, 3));
  }
}

TEST(FileHelper, AnswersAsTheCallsMadeHere) {
  linux_machine::HelperFileCalls helper(1s);
  for (const char* path : {"/", "/proc", "/no/such/directory"}) {
    const linux_machine::FileAnswer here = linux_machine::AnswerHere({linux_machine::FileOp::Space, path, ""});
    const linux_machine::FileAnswer there = helper.Ask({linux_machine::FileOp::Space, path, ""});
    EXPECT_TRUE(there.answered) << path;
    EXPECT_EQ(there.found, here.found) << path;
    EXPECT_EQ(there.mount_id, here.mount_id) << path;
    EXPECT_EQ(there.device, here.device) << path;
    EXPECT_EQ(there.size, here.size) << path;
  }
  const linux_machine::FileAnswer entry = helper.Ask({linux_machine::FileOp::FindEntry, "/", "PROC"});
  EXPECT_TRUE(entry.found);
  EXPECT_TRUE(entry.directory);
  EXPECT_EQ(entry.text, "proc");
  EXPECT_EQ(helper.Ask({linux_machine::FileOp::Canonical, "/proc/../proc/.", ""}).text, "/proc");
  EXPECT_EQ(helper.HelpersStarted(), 1);
}

TEST(FileHelper, TheRootsFiguresAreThoseOfItsMount) {
  struct statvfs info {};
  ASSERT_EQ(statvfs("/", &info), 0);
  const linux_machine::FileAnswer root = linux_machine::AnswerHere({linux_machine::FileOp::Space, "/", ""});
  ASSERT_TRUE(root.found);
  EXPECT_GT(root.size, 0);
  EXPECT_LE(root.free, root.size);
  struct stat root_stat {};
  ASSERT_EQ(stat("/", &root_stat), 0);
  EXPECT_EQ(root.device, root_stat.st_dev);
  const auto proc = linux_machine::AnswerHere({linux_machine::FileOp::Space, "/proc", ""});
  EXPECT_NE(root.device, proc.device);
  // Under qemu-user, and before Linux 5.8, there is no mount id: the device above names it.
  if (root.mount_id != 0) {
    EXPECT_NE(root.mount_id, proc.mount_id);
  }
}

// A filesystem that never answers for "/stuck".
linux_machine::FileAnswer StuckOnOnePath(const linux_machine::FileQuestion& question) {
  // The path is compared whole, so "/stuckle" is not caught. pause() returns after a handled
  // signal, hence the endless loop around it.
  if (question.path == "/stuck")
    for (;;) pause();
  return linux_machine::AnswerHere(question);
}

TEST(FileHelper, AStuckHelperIsReplacedAndOtherDrivesKeepWorking) {
  linux_machine::HelperFileCalls helper(100ms, StuckOnOnePath);
  EXPECT_FALSE(helper.Ask({linux_machine::FileOp::Space, "/stuck", ""}).answered);
  const linux_machine::FileAnswer other = helper.Ask({linux_machine::FileOp::Space, "/", ""});
  EXPECT_TRUE(other.answered);
  EXPECT_TRUE(other.found);
  // The first helper is lost to "/stuck", and the question about "/" needs a second one.
  EXPECT_EQ(helper.HelpersStarted(), 2);
  EXPECT_FALSE(helper.Ask({linux_machine::FileOp::Space, "/stuck", ""}).answered);
  // After Stop even a path that answered before gives no answer.
  helper.Stop();
  EXPECT_FALSE(helper.Ask({linux_machine::FileOp::Space, "/", ""}).answered);
}

TEST(FileHelper, AStuckPathHoldsUpOnlyItsOwnCalls) {
  using linux_machine::FileOp;
  linux_machine::HelperFileCalls helper(100ms, StuckOnOnePath);
  // A working directory or a PATH entry on a filesystem that hangs...
  EXPECT_FALSE(helper.Ask({FileOp::FindEntry, "/stuck", "VOLGAUGE.DOC"}).answered);
  EXPECT_FALSE(helper.Ask({FileOp::Canonical, "/stuck", ""}).answered);
  // ...is charged to no drive: the root's figures and other paths still come.
  const auto root = helper.Ask({FileOp::Space, "/", ""});
  EXPECT_TRUE(root.answered && root.found);
  // Sharing the first letters of a stuck path must not count against another path. Whether
  // "/stuckle" exists does not matter: answered says that a reply came, found says what it was.
  EXPECT_TRUE(helper.Ask({FileOp::Stat, "/stuckle", ""}).answered);
}

TEST(FileHelper, CallsAskedTogetherRunSideBySide) {
  linux_machine::HelperFileCalls helper(100ms, StuckOnOnePath);
  // Calls that answer at once share one helper...
  const auto quick = helper.AskAll({{linux_machine::FileOp::Stat, "/", ""},
                                    {linux_machine::FileOp::Stat, "/proc", ""}});
  EXPECT_TRUE(quick[0].answered && quick[1].answered && quick[1].directory);
  EXPECT_EQ(helper.HelpersStarted(), 1);
  // ...and from the first slow one on, each has one of its own.
  const auto answers = helper.AskAll({{linux_machine::FileOp::Stat, "/stuck", ""},
                                      {linux_machine::FileOp::Stat, "/", ""},
                                      {linux_machine::FileOp::Stat, "/stuck", ""},
                                      {linux_machine::FileOp::Stat, "/proc", ""}});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[0].answered);
  EXPECT_TRUE(answers[1].answered && answers[1].directory);
  EXPECT_FALSE(answers[2].answered);
  EXPECT_TRUE(answers[3].answered && answers[3].directory);
  // One helper was left from the quick calls, and four questions with one helper each need three
  // more: 1 + 3 = 4.
  EXPECT_EQ(helper.HelpersStarted(), 4);  // one each, so that no call waits behind a stuck one
  EXPECT_TRUE(helper.Ask({linux_machine::FileOp::Stat, "/", ""}).answered);
  EXPECT_EQ(helper.HelpersStarted(), 4);  // an answered helper stays for the next calls
}

TEST(FileHelper, AWaitThatIsGivenUpEndsBeforeTheLimit) {
  // With a limit of an hour, only the callback can end this wait within the test's time.
  linux_machine::HelperFileCalls helper(std::chrono::hours(1), StuckOnOnePath);
  int looks = 0;
  helper.WhileWaiting([&] { return ++looks == 3; });  // the program is ending
  EXPECT_FALSE(helper.Ask({linux_machine::FileOp::Space, "/stuck", ""}).answered);
  // The third look returned true, and the callback is not asked again after that.
  EXPECT_EQ(looks, 3);
  // An empty function removes the callback, which would otherwise still be counting looks during
  // the next question.
  helper.WhileWaiting({});
  EXPECT_TRUE(helper.Ask({linux_machine::FileOp::Stat, "/", ""}).answered);
}

// A process whose working directory lies on a mounted filesystem keeps it from being unmounted, so
// the helpers must not stay where the program was started.
TEST(FileHelper, HelpersHoldNoDirectoryBusy) {
  linux_machine::HelperFileCalls helper(1s);
  ASSERT_TRUE(helper.Ask({linux_machine::FileOp::Stat, "/", ""}).answered);
  // Every process of ours that is not this one sits at "/".
  int children = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    pid_t parent = 0;
    // A process may end between the listing and this read; its fields then cannot be read and it
    // is passed over.
    if (!(stat >> pid >> comm >> state >> parent)) continue;
    const bool ours = parent == getpid();
    bool grandchild = false;
    // The helper is started by the spawner, not by this process, so it is found only by looking
    // one parent further up.
    if (!ours) {
      std::ifstream parent_stat("/proc/" + std::to_string(parent) + "/stat");
      std::string p_pid, p_comm, p_state;
      pid_t grandparent = 0;
      grandchild = (parent_stat >> p_pid >> p_comm >> p_state >> grandparent) &&
                   grandparent == getpid();
    }
    if (!ours && !grandchild) continue;
    ++children;
    // With an error code a link that cannot be read gives an empty path, which fails the
    // comparison instead of throwing.
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(entry.path() / "cwd", error), "/") << name;
  }
  EXPECT_EQ(children, 2);  // the spawner and its helper
}

}  // namespace
