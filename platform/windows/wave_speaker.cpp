// The PC speaker through waveOut, timed on the machine's clock as on Linux.
// Open opens the audio device; Close closes it once what was scheduled has played.
#include "platform/desktop/machine_speaker.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/debug_report.h"
#include "platform/desktop/speaker_schedule.h"
#include "platform/windows/error_text.h"
#include "platform/windows/wide_text.h"

namespace desktop {

namespace {
using windows::ErrorText;
using windows::Narrow;
constexpr int RateHz = 44100;
constexpr int BufferSamples = 441;  // 10 ms
constexpr int Buffers = 4;          // queued at the device: what it plays while we render
// A device that takes samples faster than it plays them (a null sink) would run
// the wave ahead of the machine's clock, so that changes land in what it already
// took: while a sound plays, rendering stays at most this far ahead of real time,
// and a change is placed further ahead than that.
constexpr int AheadLimitSamples = (Buffers + 2) * BufferSamples;
constexpr int LatencySamples = (Buffers + 4) * BufferSamples;
}  // namespace

struct MachineSpeaker::State {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;  // the program sets, the feeder renders
  SpeakerSchedule schedule{RateHz, LatencySamples};
  HWAVEOUT device = nullptr;
  HANDLE buffer_done = nullptr;
  std::array<WAVEHDR, Buffers> headers{};
  std::array<std::vector<int16_t>, Buffers> samples;
  std::atomic<bool> stopping{false};
  std::thread feeder;
  int64_t rendered = 0;
  Clock::time_point base = Clock::now();  // when sample 0 played, by the device's pace in silence
  bool held_back = false;

  bool Quiet() {
    std::lock_guard lock(mutex);
    return schedule.Quiet();
  }
  void Refill(WAVEHDR& header, std::vector<int16_t>& buffer) {
    {
      std::lock_guard lock(mutex);
      schedule.Render(buffer.data(), BufferSamples);
    }
    waveOutWrite(device, &header, sizeof(header));
    rendered += BufferSamples;
  }
  bool MayRender() {
    const auto now = Clock::now();
    if (Quiet()) {
      // In silence the device's pace is taken as it is.
      base = now - std::chrono::microseconds((rendered - int64_t{Buffers} * BufferSamples) * 1'000'000 / RateHz);
      return true;
    }
    const double real = std::chrono::duration<double>(now - base).count() * RateHz;
    return static_cast<double>(rendered) - real <= AheadLimitSamples;
  }
  // The device's buffers come back one by one; each goes out again refilled.
  void Feed() {
    while (!stopping) {
      WaitForSingleObject(buffer_done, held_back ? 2 : 50);
      held_back = false;
      for (int i = 0; i < Buffers && !stopping; ++i) {
        if (!(headers[i].dwFlags & WHDR_DONE)) continue;
        if (!MayRender()) {
          held_back = true;
          break;
        }
        Refill(headers[i], samples[i]);
      }
    }
  }
};

MachineSpeaker::MachineSpeaker() : state_(std::make_unique<State>()) {}
MachineSpeaker::~MachineSpeaker() { Close(0); }

namespace {

// The device, each played buffer signalled to `buffer_done`; else why not.
hosted::Result<void> OpenDevice(HWAVEOUT& device, HANDLE& buffer_done) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = RateHz;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = RateHz * 2;
  buffer_done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (buffer_done == nullptr) return hosted::Failure{"CreateEventW: " + ErrorText(GetLastError())};
  const MMRESULT opened = waveOutOpen(&device, WAVE_MAPPER, &format,
                                      reinterpret_cast<DWORD_PTR>(buffer_done), 0, CALLBACK_EVENT);
  if (opened != MMSYSERR_NOERROR) {
    device = nullptr;  // no audio device: silent
    wchar_t text[MAXERRORLENGTH] = {};
    waveOutGetErrorTextW(opened, text, MAXERRORLENGTH);
    return hosted::Failure{"waveOutOpen: error " + std::to_string(opened) + " (" + Narrow(text, CP_UTF8) +
                           ")"};
  }
  return {};
}

}  // namespace

void MachineSpeaker::Open(double /*machine_ms_now*/) {  // the first change lays the clock on the device
  State& s = *state_;
  if (!Succeeded(OpenDevice(s.device, s.buffer_done), "audio start failed")) return;
  for (int i = 0; i < Buffers; ++i) {
    s.samples[i].assign(BufferSamples, 0);
    s.headers[i].lpData = reinterpret_cast<LPSTR>(s.samples[i].data());
    s.headers[i].dwBufferLength = BufferSamples * 2;
    waveOutPrepareHeader(s.device, &s.headers[i], sizeof(WAVEHDR));
    s.Refill(s.headers[i], s.samples[i]);
  }
  s.feeder = std::thread([&s] { s.Feed(); });
}

void MachineSpeaker::Set(double machine_ms, uint16_t divisor) {
  State& s = *state_;
  if (s.device == nullptr) return;
  std::lock_guard lock(s.mutex);
  s.schedule.Set(machine_ms, divisor);
}

void MachineSpeaker::Close(int limit_ms) {
  State& s = *state_;
  if (s.device == nullptr) return;
  for (int waited = 0; waited < limit_ms && !s.Quiet(); waited += 5) Sleep(5);
  Sleep(LatencySamples * 1000 / RateHz);  // the last buffers still play
  s.stopping = true;
  SetEvent(s.buffer_done);
  s.feeder.join();
  waveOutReset(s.device);
  for (auto& header : s.headers) waveOutUnprepareHeader(s.device, &header, sizeof(WAVEHDR));
  waveOutClose(s.device);
  s.device = nullptr;
}

}  // namespace desktop
