// A tiny test filesystem: an empty root directory whose every operation first
// waits DELAY_MS milliseconds; given "stuck" it never answers a question about
// its space (a daemon hung in the middle of a run), given "dead" nothing at all.
// Its figures are 1000 blocks of 4096 bytes, 250 of them free, unless
// --figures says otherwise (any 64-bit counts, more available than total too);
// --fsname and --subtype set the source and the type the mount table shows.
// SIGUSR1 makes every operation from then on hang (its own and those already
// waiting), SIGUSR2 lets them answer again.
// usage: slow_fs MOUNTPOINT DELAY_MS|stuck|dead [--figures BLOCKS,AVAILABLE]
//                [--fsname SOURCE] [--subtype TYPE]
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long delay_ms = 0;
bool stuck = false;
bool dead = false;
uint64_t blocks = 1000;
uint64_t available = 250;
std::atomic<bool> hanging{false};

void Never() {
  for (;;) pause();
}

void Wait() {
  if (dead) Never();
  usleep(static_cast<useconds_t>(delay_ms) * 1000);
  while (hanging) usleep(10'000);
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
  info->f_blocks = blocks;
  info->f_bfree = info->f_bavail = available;
  info->f_namemax = 255;
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: slow_fs MOUNTPOINT DELAY_MS|stuck|dead [--figures BLOCKS,AVAILABLE] "
               "[--fsname SOURCE] [--subtype TYPE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  stuck = std::string(argv[2]) == "stuck";
  dead = std::string(argv[2]) == "dead";
  delay_ms = stuck || dead ? 0 : std::strtol(argv[2], nullptr, 10);
  std::string options = "attr_timeout=0,entry_timeout=0,negative_timeout=0";
  // The type stays fuse.slow_fs when only the source is set (libfuse would drop it).
  std::string subtype = "slow_fs";
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[i + 1];
    if (option == "--figures") {
      if (std::sscanf(value, "%" SCNu64 ",%" SCNu64, &blocks, &available) != 2) return Usage();
    } else if (option == "--fsname") {
      options += std::string(",fsname=") + value;
    } else if (option == "--subtype") {
      subtype = value;
    } else {
      return Usage();
    }
  }
  options += ",subtype=" + subtype;
  struct sigaction hang {}, answer {};
  hang.sa_handler = [](int) { hanging = true; };
  answer.sa_handler = [](int) { hanging = false; };
  sigaction(SIGUSR1, &hang, nullptr);
  sigaction(SIGUSR2, &answer, nullptr);
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.access = Access;
  operations.statfs = StatFs;
  // Foreground; no attribute caching, so that every look reaches the daemon.
  char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"), options.data(), argv[1]};
  return fuse_main(5, args, &operations, nullptr);
}
