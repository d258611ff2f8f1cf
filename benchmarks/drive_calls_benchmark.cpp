// What a look at a drive costs: parsing a DOS path (linear in its length), one
// round trip to the helper process that makes the filesystem calls, a space
// query (beside a bare statvfs) and reading a changed mount table of 5,000
// mounts again (beside libmount's parse of it alone).
#include <benchmark/benchmark.h>
#include <libmount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/dos_path.h"
#include "platform/linux/drive_map.h"
#include "platform/linux/file_answers.h"
#include "platform/linux/file_helper.h"

namespace {

void BM_ParseDosPath(benchmark::State& state) {
  std::string path = "C:";
  while (path.size() + 2 <= static_cast<size_t>(state.range(0))) path += "\\A";
  DosPath parsed;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseDosPath(path.data(), path.size(), parsed));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseDosPath)->RangeMultiplier(2)->Range(16, 255)->Complexity(benchmark::oN);

void BM_HelperRoundTrip(benchmark::State& state) {
  linux_machine::HelperFileCalls helper;
  const linux_machine::FileQuestion question{linux_machine::FileOp::Stat, "/", ""};
  for (auto _ : state) benchmark::DoNotOptimize(helper.Ask(question));
}
BENCHMARK(BM_HelperRoundTrip);

// The space query as the helper answers it (the directory held, its mount, the figures).
void BM_SpaceQuery(benchmark::State& state) {
  const linux_machine::FileQuestion question{linux_machine::FileOp::Space, "/", ""};
  for (auto _ : state) benchmark::DoNotOptimize(linux_machine::AnswerHere(question));
}
BENCHMARK(BM_SpaceQuery);

void AnchorStatvfs(benchmark::State& state) {
  struct statvfs info {};
  for (auto _ : state) benchmark::DoNotOptimize(statvfs("/", &info));
}
BENCHMARK(AnchorStatvfs);

// A mountinfo file of the root and `count` bind mounts of it, as a container
// host or a build farm has them; removed at exit.
const std::string& MountTableFile(int count) {
  struct TableFile {
    std::string path;
    ~TableFile() {
      if (!path.empty()) unlink(path.c_str());
    }
  };
  static std::map<int, TableFile> files;
  TableFile& table = files[count];
  if (!table.path.empty()) return table.path;
  char name[] = "/tmp/volgauge-mountinfo-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return table.path;
  table.path = name;
  FILE* file = fdopen(fd, "w");
  std::fprintf(file, "21 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n");
  for (int i = 0; i < count; ++i)
    std::fprintf(file, "%d 21 254:0 /srv/share%d /mnt/bind%d rw,relatime shared:1 - ext4 /dev/vda1 rw\n",
                 100 + i, i, i);
  std::fclose(file);
  return table.path;
}

// What the machine does when the table has changed: read it, give the letters again.
void BM_MountTableReRead(benchmark::State& state) {
  const std::string& path = MountTableFile(static_cast<int>(state.range(0)));
  linux_machine::DriveLetters letters;
  for (auto _ : state) {
    const auto mounts = linux_machine::ReadMountTable(path.c_str());
    benchmark::DoNotOptimize(letters.Update(mounts));
  }
}
BENCHMARK(BM_MountTableReRead)->Arg(5000)->Unit(benchmark::kMillisecond);

void AnchorLibmountParse(benchmark::State& state) {
  const std::string& path = MountTableFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    libmnt_table* table = mnt_new_table();
    benchmark::DoNotOptimize(mnt_table_parse_file(table, path.c_str()));
    mnt_unref_table(table);
  }
}
BENCHMARK(AnchorLibmountParse)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
