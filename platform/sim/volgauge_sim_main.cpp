// volgauge-sim: the unchanged program on a simulated PC described by the
// command line; writes its screens, sounds and logs as they happen, so that a
// long run keeps no more than the screen it is writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosted/shown_value.h"
#include "platform/hosted/standard_streams.h"
#include "platform/sim/png_file.h"
#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"

namespace {

constexpr int BadArgument = 2;
constexpr int WriteFailed = 2;

std::string Reason(int error_number) { return std::strerror(error_number); }

// One line file (--sound, --draw-log, --dos-log, --timeline): opened before the
// run, written line by line, and closed with every result checked; the first
// failure is kept with its reason.
class LineFile {
 public:
  explicit LineFile(std::string path) : path_(std::move(path)) {}
  ~LineFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool Open() {
    file_ = std::fopen(path_.c_str(), "w");
    if (file_ == nullptr) Fail(errno);
    return file_ != nullptr;
  }
  void Write(const std::string& line) {
    if (file_ == nullptr || !error_.empty()) return;
    if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) Fail(errno);
  }
  // Flushes and closes; false (with the reason kept) when anything failed.
  bool Close() {
    if (file_ == nullptr) return error_.empty();
    if (std::fflush(file_) != 0 && error_.empty()) Fail(errno);
    if (std::ferror(file_) && error_.empty()) Fail(EIO);
    if (std::fclose(file_) != 0 && error_.empty()) Fail(errno);
    file_ = nullptr;
    return error_.empty();
  }
  int Descriptor() const { return file_ != nullptr ? fileno(file_) : -1; }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  void Fail(int error_number) {
    error_ = "cannot write " + hosted::EscapedControls(path_) + ": " + Reason(error_number != 0 ? error_number : EIO);
  }
  std::string path_;
  FILE* file_ = nullptr;
  std::string error_;
};

// The first screen's file, made sure of before the run: created if it was not
// there (and removed again when the run reads no key), never truncated here.
struct ScreenProbe {
  std::string path;
  bool created = false;
  int descriptor = -1;

  bool Open(std::string& error) {
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = descriptor >= 0;
    if (descriptor < 0 && errno == EEXIST) descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) error = "cannot write " + hosted::EscapedControls(path) + ": " + Reason(errno);
    return descriptor >= 0;
  }
  void Close() {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
  }
};

struct Named {
  std::string option;
  int descriptor;
};

// Two outputs onto one file would interleave into nonsense: refused.
bool CheckDistinct(const std::vector<Named>& outputs, std::string& error) {
  std::vector<std::pair<dev_t, ino_t>> ids;
  for (const Named& output : outputs) {
    struct stat info {};
    if (fstat(output.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
      ids.emplace_back(0, 0);
      continue;
    }
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == std::make_pair(info.st_dev, info.st_ino))
        return error = outputs[i].option + " and " + output.option + " name the same file", false;
    ids.emplace_back(info.st_dev, info.st_ino);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  hosted::MakeStandardStreamsSafe();  // before an output file could take descriptor 1 or 2
  sim::RunnerOptions options;
  std::string error;
  if (const auto problem = sim::ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::cerr << "volgauge-sim: " << *problem << " (volgauge-sim --help tells the options)\n";
    return BadArgument;
  }
  if (options.help) {
    std::cout << sim::RunnerUsage() << std::flush;
    return std::cout ? 0 : WriteFailed;
  }

  // Every output is opened before the program starts.
  const std::pair<const char*, std::string*> line_options[] = {
      {"--sound", &options.sound_file},
      {"--draw-log", &options.draw_log},
      {"--dos-log", &options.dos_log},
      {"--timeline", &options.timeline}};
  std::vector<std::unique_ptr<LineFile>> files(4);
  std::vector<Named> opened;
  for (size_t i = 0; i < files.size(); ++i) {
    if (line_options[i].second->empty()) continue;
    files[i] = std::make_unique<LineFile>(*line_options[i].second);
    if (!files[i]->Open()) {
      std::cerr << "volgauge-sim: " << files[i]->Error() << '\n';
      return WriteFailed;
    }
    opened.push_back({line_options[i].first, files[i]->Descriptor()});
  }
  ScreenProbe probe;
  if (!options.screens_prefix.empty()) {
    probe.path = options.screens_prefix + "-1.png";
    if (!probe.Open(error)) {
      std::cerr << "volgauge-sim: " << error << '\n';
      return WriteFailed;
    }
    opened.push_back({"--screens", probe.descriptor});
  }
  const bool distinct = CheckDistinct(opened, error);
  probe.Close();
  if (!distinct) {
    std::cerr << "volgauge-sim: " << error << '\n';
    return BadArgument;
  }

  sim::SimOutput output;
  sim::SimSink<std::string>* line_sinks[] = {&output.sound, &output.draws, &output.dos,
                                             &output.timeline};
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i])
      line_sinks[i]->to = [file = files[i].get()](const std::string& line) { file->Write(line); };
    else
      line_sinks[i]->drop = true;
  }
  size_t screens_written = 0;
  std::string screens_error;
  if (options.screens_prefix.empty()) {
    output.screens.drop = true;
  } else {
    output.screens.to = [&](const sim::Screen& screen) {
      if (!screens_error.empty()) return;
      const std::string path =
          options.screens_prefix + "-" + std::to_string(screens_written + 1) + ".png";
      if (sim::WriteScreenPng(path, screen, screens_error)) ++screens_written;
    };
  }

  const sim::SimRecord record = sim::RunOnSim(options.config, output);

  std::vector<std::string> failures;
  std::cout << record.console << std::flush;
  if (!std::cout) failures.push_back("cannot write the console text to standard output");
  for (auto& file : files)
    if (file && !file->Close()) failures.push_back(file->Error());
  if (!screens_error.empty()) failures.push_back(screens_error);
  if (probe.created && screens_written == 0 && screens_error.empty()) ::unlink(probe.path.c_str());

  for (const auto& failure : failures) std::cerr << "volgauge-sim: " << failure << '\n';
  if (!options.screens_prefix.empty() && screens_error.empty())
    std::cerr << "screens: " << screens_written << " written as " << hosted::EscapedControls(options.screens_prefix)
              << "-N.png\n";
  if (record.keys_ran_out)
    std::cerr << "volgauge-sim: the keys ran out at key read " << record.key_reads
              << " (give more with --keys)\n";
  std::cerr << "exit=" << record.exit_code << " drive=" << record.final_drive
            << " dir=" << record.final_dir << '\n';
  if (!failures.empty()) return WriteFailed;
  return record.exit_code;
}
