// The window's own Wayland buffers on a real compositor (tests/linux/wayland_picture.sh
// starts one), read from the client's protocol log (WAYLAND_DEBUG) on standard error.
#include "platform/linux/wayland_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using linux_machine::PixelRect;
using linux_machine::WaylandPicture;

// Standard error into a file of its own while it lives.
class CapturedErrors {
 public:
  CapturedErrors() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~CapturedErrors() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  // What was written from the first `mark` on; empty before it comes.
  std::string After(const std::string& mark) const {
    std::string all;
    char chunk[65536];
    ssize_t got = 0;
    for (off_t at = 0; (got = pread(fileno(file_), chunk, sizeof chunk, at)) > 0; at += got)
      all.append(chunk, static_cast<size_t>(got));
    const size_t from = all.find(mark);
    return from == std::string::npos ? std::string{} : all.substr(from);
  }

 private:
  std::FILE* file_;
  int saved_ = -1;
};

int SharedMemory(size_t bytes) {
  const int fd = memfd_create("volgauge-test-picture", MFD_CLOEXEC);
  if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Shows, with the window's events handled, until `done` (at most 5 s).
template <class Show, class Done>
bool ShowUntil(Show show, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    show();
    SDL_PumpEvents();
    if (done()) return true;
    SDL_Delay(5);
  }
  return false;
}

TEST(WaylandPicture, AResizeWhoseBufferCannotBeMadeIsCompletedByALaterCommit) {
  ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run by wayland_picture.sh";
  CapturedErrors log;
  setenv("WAYLAND_DEBUG", "client", 1);
  setenv("SDL_VIDEODRIVER", "wayland", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("picture", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 100, 80,
                                        SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    bool refuse = false;
    int refused = 0;
    WaylandPicture picture([&](size_t bytes) {
      if (!refuse) return SharedMemory(bytes);
      ++refused;
      return -1;
    });
    int painted_w = 0;
    auto painter = [&](int w, int h, const std::vector<PixelRect>&, uint32_t* target, int pitch) {
      painted_w = w;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) target[y * pitch + x] = 0x00336699;
    };
    const auto opened = picture.Open(window, painter);
    ASSERT_TRUE(opened) << opened.Error();
    ASSERT_TRUE(ShowUntil([&] { picture.Show(100, 80, 1, true, {}); }, [&] { return painted_w == 100; }));

    refuse = true;
    ASSERT_TRUE(ShowUntil([&] { picture.Show(200, 160, 2, true, {}); }, [&] { return refused > 0; }));
    EXPECT_EQ(painted_w, 100);  // nothing of the new size drawn without its buffer

    refuse = false;
    const std::string mark = "-- the buffers can be made again";
    std::fprintf(stderr, "%s\n", mark.c_str());
    // Asked for nothing new: the resize that waits is reason enough to commit.
    const bool resized = ShowUntil([&] { picture.Show(200, 160, 2, false, {}); },
                                   [&] { return log.After(mark).find("set_buffer_scale(2)") != std::string::npos; });
    const std::string after = log.After(mark);
    EXPECT_TRUE(resized) << "no buffer scale 2 after the failure";
    EXPECT_NE(after.find(", 200, 160, 800, "), std::string::npos) << "no 200 x 160 buffer";
    EXPECT_NE(after.find(".add(0, 0, 100, 80)"), std::string::npos) << "no opaque region of 100 x 80 units";
    EXPECT_EQ(painted_w, 200);
    picture.Close();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
