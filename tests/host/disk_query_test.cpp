/*
 * Checks the byte figures taken from statvfs and how DiskQueries copes with a drive that hangs.
 * StuckFilesystem supplies a query function that counts its calls and blocks until the test
 * fulfils the promise, so a test decides when the drive answers.
 */
#include "platform/host/disk_query.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(DiskQuery, StatvfsFiguresUseFragmentSizeAndBlocksAvailable) {
  struct statvfs info {};
  ASSERT_EQ(statvfs("/", &info), 0);
  const host::DiskSpace space = host::StatDirectory("/");
  // statvfs counts blocks in units of f_frsize, which can differ from f_bsize.
  EXPECT_EQ(space.size, static_cast<int64_t>(info.f_blocks * info.f_frsize));
  EXPECT_EQ(space.free, static_cast<int64_t>(info.f_bavail * info.f_frsize));
  EXPECT_EQ(host::StatDirectory("/no/such/directory").size, -1);
}

// A filesystem that does not answer until it is released.
struct StuckFilesystem {
  std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);
  host::DiskQueries::Stat Stat() {
    // Captured by value: a worker still waiting holds its own share of the future and the counter,
    // whatever becomes of this object.
    return [released = released, asked = asked](const std::string&) {
      ++*asked;
      released.wait();
      return host::DiskSpace{100, 40};
    };
  }
};

TEST(DiskQuery, AStuckDriveGivesMinusOneAfterTheLimitThenAtOnceUntilItAnswers) {
  StuckFilesystem stuck;
  host::DiskQueries queries(stuck.Stat(), 50ms);
  EXPECT_EQ(queries.Query('D', "/x").size, -1);  // after the limit
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queries.Query('D', "/x").size, -1);  // still stuck: at once, no second worker
  // Below the 50 ms limit, so waiting out the limit a second time would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 40ms);
  EXPECT_EQ(*stuck.asked, 1);
  stuck.release->set_value();
  // Gives the released worker time to finish; until then the drive still counts as stuck.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(queries.Query('D', "/x").size, 100);  // answered: asked afresh
  EXPECT_EQ(*stuck.asked, 2);
}

TEST(DiskQuery, AStuckDriveDoesNotHoldUpAnother) {
  StuckFilesystem stuck;
  host::DiskQueries queries(
      [inner = stuck.Stat()](const std::string& dir) {
        return dir == "/stuck" ? inner(dir) : host::DiskSpace{7, 3};
      },
      50ms);
  EXPECT_EQ(queries.Query('D', "/stuck").size, -1);
  EXPECT_EQ(queries.Query('E', "/fine").free, 3);
  // Lets the worker blocked on /stuck return.
  stuck.release->set_value();
}

}  // namespace
