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

#include "platform/hosted/result.h"
#include "platform/hosted/shown_value.h"
#include "platform/hosted/standard_streams.h"
#include "platform/sim/png_file.h"
#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"

namespace {

// A bad argument, or an output that cannot be written (the usage says 2 for both).
constexpr int FailureExit = 2;

std::string Reason(int error_number) { return std::strerror(error_number); }

// Every failure of the runner's own is written here.
void Report(const std::string& failure) { std::cerr << "volgauge-sim: " << failure << '\n'; }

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

  hosted::Result<void> Open() {
    file_ = std::fopen(path_.c_str(), "w");
    if (file_ == nullptr) Fail(errno);
    return Outcome();
  }
  void Write(const std::string& line) {
    if (file_ == nullptr || !error_.empty()) return;
    if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) Fail(errno);
  }
  // Flushes and closes; the first failure of all the file's calls.
  hosted::Result<void> Close() {
    if (file_ == nullptr) return Outcome();
    if (std::fflush(file_) != 0 && error_.empty()) Fail(errno);
    if (std::ferror(file_) && error_.empty()) Fail(EIO);
    if (std::fclose(file_) != 0 && error_.empty()) Fail(errno);
    file_ = nullptr;
    return Outcome();
  }
  int Descriptor() const { return file_ != nullptr ? fileno(file_) : -1; }

 private:
  void Fail(int error_number) {
    error_ = "cannot write " + hosted::EscapedControls(path_) + ": " + Reason(error_number != 0 ? error_number : EIO);
  }
  hosted::Result<void> Outcome() const {
    if (error_.empty()) return {};
    return hosted::Failure{error_};
  }
  std::string path_;
  FILE* file_ = nullptr;
  std::string error_;  // the first failure, kept while later writes are passed over
};

// The first screen's file, made sure of before the run: created if it was not
// there (and removed again when the run reads no key), never truncated here.
struct ScreenProbe {
  std::string path;
  bool created = false;
  int descriptor = -1;

  hosted::Result<void> Open() {
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = descriptor >= 0;
    if (descriptor < 0 && errno == EEXIST) descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
      return hosted::Failure{"cannot write " + hosted::EscapedControls(path) + ": " + Reason(errno)};
    return {};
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
hosted::Result<void> CheckDistinct(const std::vector<Named>& outputs) {
  std::vector<std::pair<dev_t, ino_t>> ids;
  for (const Named& output : outputs) {
    struct stat info {};
    if (fstat(output.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
      ids.emplace_back(0, 0);
      continue;
    }
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == std::make_pair(info.st_dev, info.st_ino))
        return hosted::Failure{outputs[i].option + " and " + output.option + " name the same file"};
    ids.emplace_back(info.st_dev, info.st_ino);
  }
  return {};
}

// The outputs asked for, each opened before the program starts.
struct Outputs {
  // --sound, --draw-log, --dos-log and --timeline, in that order; null when not asked for.
  std::vector<std::unique_ptr<LineFile>> files;
  ScreenProbe probe;
};

hosted::Result<Outputs> OpenOutputs(const sim::RunnerOptions& options) {
  const std::pair<const char*, const std::string*> line_options[] = {
      {"--sound", &options.sound_file},
      {"--draw-log", &options.draw_log},
      {"--dos-log", &options.dos_log},
      {"--timeline", &options.timeline}};
  Outputs outputs;
  std::vector<Named> opened;
  for (const auto& [option, path] : line_options) {
    outputs.files.emplace_back();
    if (path->empty()) continue;
    outputs.files.back() = std::make_unique<LineFile>(*path);
    if (auto open = outputs.files.back()->Open(); !open) return open.Failed();
    opened.push_back({option, outputs.files.back()->Descriptor()});
  }
  if (!options.screens_prefix.empty()) {
    outputs.probe.path = options.screens_prefix + "-1.png";
    if (auto open = outputs.probe.Open(); !open) return open.Failed();
    opened.push_back({"--screens", outputs.probe.descriptor});
  }
  const auto distinct = CheckDistinct(opened);
  outputs.probe.Close();
  if (!distinct) return distinct.Failed();
  return outputs;
}

// The run, its outputs written as they come; the program's exit code, or
// FailureExit when an output could not be written.
int RunWith(const sim::RunnerOptions& options, Outputs& outputs) {
  sim::SimOutput output;
  sim::SimSink<std::string>* line_sinks[] = {&output.sound, &output.draws, &output.dos,
                                             &output.timeline};
  for (size_t i = 0; i < outputs.files.size(); ++i) {
    if (outputs.files[i])
      line_sinks[i]->to = [file = outputs.files[i].get()](const std::string& line) { file->Write(line); };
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
      if (const auto written = sim::WriteScreenPng(path, screen); written)
        ++screens_written;
      else
        screens_error = written.Error();
    };
  }

  const sim::SimRecord record = sim::RunOnSim(options.config, output);

  std::vector<std::string> failures;
  std::cout << record.console << std::flush;
  if (!std::cout) failures.push_back("cannot write the console text to standard output");
  for (auto& file : outputs.files) {
    if (!file) continue;
    if (const auto closed = file->Close(); !closed) failures.push_back(closed.Error());
  }
  if (!screens_error.empty()) failures.push_back(screens_error);
  const ScreenProbe& probe = outputs.probe;
  if (probe.created && screens_written == 0 && screens_error.empty()) ::unlink(probe.path.c_str());

  for (const auto& failure : failures) Report(failure);
  if (!options.screens_prefix.empty() && screens_error.empty())
    std::cerr << "screens: " << screens_written << " written as " << hosted::EscapedControls(options.screens_prefix)
              << "-N.png\n";
  if (record.keys_ran_out)
    std::cerr << "volgauge-sim: the keys ran out at key read " << record.key_reads
              << " (give more with --keys)\n";
  std::cerr << "exit=" << record.exit_code << " drive=" << record.final_drive
            << " dir=" << record.final_dir << '\n';
  if (!failures.empty()) return FailureExit;
  return record.exit_code;
}

// The whole of volgauge-sim: the exit code, or why nothing was run.
hosted::Result<int> Run(const std::vector<std::string>& args) {
  const auto options = sim::ParseRunnerOptions(args);
  if (!options) return hosted::Failure{options.Error() + " (volgauge-sim --help tells the options)"};
  if (options->help) {
    std::cout << sim::RunnerUsage() << std::flush;
    return std::cout ? 0 : FailureExit;
  }
  auto outputs = OpenOutputs(*options);
  if (!outputs) return outputs.Failed();
  return RunWith(*options, *outputs);
}

}  // namespace

int main(int argc, char** argv) {
  hosted::MakeStandardStreamsSafe();  // before an output file could take descriptor 1 or 2
  const auto exit_code = Run(std::vector<std::string>(argv + 1, argv + argc));
  if (!exit_code) {
    Report(exit_code.Error());
    return FailureExit;
  }
  return *exit_code;
}
