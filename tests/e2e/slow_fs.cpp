// A tiny test filesystem: an empty root directory with fixed figures (1000
// blocks of 4096 bytes, 250 of them free), whose every operation first waits
// DELAY_MS milliseconds; given "stuck" it never answers a question about its
// space (a daemon hung in the middle of a run), given "dead" nothing at all.
// usage: slow_fs MOUNTPOINT DELAY_MS|stuck|dead
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long delay_ms = 0;
bool stuck = false;
bool dead = false;

void Never() {
  for (;;) pause();
}

void Wait() {
  if (dead) Never();
  usleep(static_cast<useconds_t>(delay_ms) * 1000);
}

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
  Wait();
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  std::memset(info, 0, sizeof *info);
  info->st_mode = S_IFDIR | 0755;
  info->st_nlink = 2;
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  Wait();
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int Access(const char*, int) {
  Wait();
  return 0;
}

int StatFs(const char*, struct statvfs* info) {
  Wait();
  if (stuck) Never();
  std::memset(info, 0, sizeof *info);
  info->f_bsize = info->f_frsize = 4096;
  info->f_blocks = 1000;
  info->f_bfree = info->f_bavail = 250;
  info->f_namemax = 255;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: slow_fs MOUNTPOINT DELAY_MS|stuck|dead\n");
    return 2;
  }
  stuck = std::string(argv[2]) == "stuck";
  dead = std::string(argv[2]) == "dead";
  delay_ms = stuck || dead ? 0 : std::strtol(argv[2], nullptr, 10);
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.access = Access;
  operations.statfs = StatFs;
  // Foreground; no attribute caching, so that every look reaches the daemon.
  char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"),
                  const_cast<char*>("attr_timeout=0,entry_timeout=0,negative_timeout=0"), argv[1]};
  return fuse_main(5, args, &operations, nullptr);
}
