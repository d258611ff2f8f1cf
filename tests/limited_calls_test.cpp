#include "platform/hosted/limited_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/hosted/disk_space.h"

namespace {

using namespace std::chrono_literals;

// A drive that does not answer until it is released.
struct StuckDrive {
  std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);
  std::function<hosted::DiskSpace(const std::string&)> Stat() {
    // The future and the counter are captured as shared copies, so a call still waiting on a
    // worker stays valid after the StuckDrive is gone.
    return [released = released, asked = asked](const std::string&) {
      ++*asked;
      released.wait();
      return hosted::DiskSpace{100, 40};
    };
  }
};

// Size queries with a limit, as a machine asks them: -1s without an answer.
struct SpaceQueries {
  std::function<hosted::DiskSpace(const std::string&)> stat;
  hosted::LimitedCalls calls;
  hosted::DiskSpace Query(char drive, const std::string& root) {
    // The function and root are copied into the call because it can go on running after Run has
    // given up on it.
    return calls.Run<hosted::DiskSpace>(drive, [stat = stat, root] { return stat(root); })
        .value_or(hosted::DiskSpace{});
  }
};

TEST(LimitedCalls, AStuckDriveGivesMinusOneAfterTheLimitThenAtOnceUntilItAnswers) {
  StuckDrive stuck;
  SpaceQueries queries{stuck.Stat(), hosted::LimitedCalls(50ms)};
  EXPECT_EQ(queries.Query('D', "D:\\").size, -1);  // after the limit
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queries.Query('D', "D:\\").size, -1);  // still stuck: at once, no second worker
  // 40ms is less than the 50ms limit, so a second full wait would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 40ms);
  EXPECT_EQ(*stuck.asked, 1);
  stuck.release->set_value();
  // Once the stuck call has come back, the drive is asked afresh.
  hosted::DiskSpace space;
  // The worker needs a moment to return after the release, so early queries may still give -1.
  for (const auto until = std::chrono::steady_clock::now() + 5s;
       space.size == -1 && std::chrono::steady_clock::now() < until;)
    space = queries.Query('D', "D:\\");
  EXPECT_EQ(space.size, 100);
  EXPECT_EQ(space.free, 40);
  EXPECT_EQ(*stuck.asked, 2);
}

TEST(LimitedCalls, AStuckDriveDoesNotHoldUpAnother) {
  StuckDrive stuck;
  SpaceQueries queries{[inner = stuck.Stat()](const std::string& root) {
                         return root == "D:\\" ? inner(root) : hosted::DiskSpace{7, 3};
                       },
                       hosted::LimitedCalls(50ms)};
  EXPECT_EQ(queries.Query('D', "D:\\").size, -1);
  EXPECT_EQ(queries.Query('E', "E:\\").free, 3);
  stuck.release->set_value();
}

// The worker is made with the object, before any window, and kept: only one
// left stuck is replaced, and that one still ends when its call comes back.
TEST(LimitedCalls, OneWorkerServesEveryCallUntilOneIsLeftStuck) {
  hosted::LimitedCalls calls(50ms);
  const auto id = [] { return std::this_thread::get_id(); };
  const auto first = calls.Run<std::thread::id>('C', id);
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(*first, std::this_thread::get_id());
  EXPECT_EQ(calls.Run<std::thread::id>('D', id), first);
  StuckDrive stuck;
  EXPECT_FALSE(calls.Run<hosted::DiskSpace>('E', [stat = stuck.Stat()] { return stat("E:\\"); }));
  const auto after = calls.Run<std::thread::id>('C', id);
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(after, first);
  stuck.release->set_value();
}

TEST(LimitedCalls, AnAnswerInTimeIsTheCallsOwn) {
  hosted::LimitedCalls calls(1s);
  EXPECT_EQ(calls.Run<int>('C', [] { return 42; }), 42);
  EXPECT_EQ(calls.Run<bool>('C', [] { return false; }), false);
}

}  // namespace
