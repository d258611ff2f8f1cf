// The PC speaker through SDL audio, timed on the machine's clock: a change at
// machine time t sounds a fixed latency after t, whatever the device's buffers.
// The device is held only while there is sound: SDL's audio thread wakes for
// every buffer even when paused, so a silent speaker lets the device go (after
// a short grace, so that a beep's two tones share it) and a new tone takes it
// again. A worker thread opens and closes it, so neither ever holds up drawing.
// Open only makes it ready: the device is first opened for the first tone;
// after Close it goes with the process.
#include "platform/desktop/machine_speaker.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop/debug_report.h"
#include "platform/desktop/speaker_schedule.h"
#include "platform/linux/quiet_stderr.h"

namespace desktop {

namespace {
using linux_machine::QuietStandardError;
using Clock = std::chrono::steady_clock;
constexpr int RateHz = 44100;
constexpr int BufferSamples = 441;  // 10 ms
constexpr auto BufferTime = std::chrono::microseconds(BufferSamples * 1'000'000LL / RateHz);
constexpr auto ReleaseAfter =
    std::chrono::milliseconds(static_cast<int>(SpeakerSchedule::RestAfterMs));
}  // namespace

struct MachineSpeaker::State {
  std::mutex mutex;
  std::condition_variable wake;
  SpeakerSchedule schedule{RateHz, 2 * BufferSamples};
  SDL_AudioDeviceID device = 0;  // opened and closed by the worker only
  bool started = false;
  bool unavailable = false;  // no audio device: the speaker stays silent
  bool keep_device = false;  // SDL's disk driver starts its file anew at each open
  bool quit = false;
  bool worker_done = false;
  // When the last sound leaves the device: the time its buffer was rendered,
  // plus its place in the buffer, plus the buffer the device is playing meanwhile.
  Clock::time_point played_at{};
  std::thread worker;

  static void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* s = static_cast<State*>(userdata);
    std::lock_guard lock(s->mutex);
    const bool had_sound = !s->schedule.Quiet();
    const int sounding = s->schedule.Render(reinterpret_cast<int16_t*>(stream), bytes / 2);
    if (sounding > 0)
      s->played_at = Clock::now() + BufferTime +
                     std::chrono::microseconds(sounding * 1'000'000LL / RateHz);
    if (had_sound && s->schedule.Quiet()) s->wake.notify_all();
  }

  SDL_AudioDeviceID OpenDevice() {
    const auto opened = [this] {
      QuietStandardError quiet;
      return TryOpenDevice();
    }();
    return Succeeded(opened, "audio start failed") ? *opened : 0;
  }

  // The device, playing; else SDL's reason.
  hosted::Result<SDL_AudioDeviceID> TryOpenDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return hosted::Failure{SDL_GetError()};
    SDL_AudioSpec want{};
    want.freq = RateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferSamples;
    want.userdata = this;
    want.callback = Callback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    keep_device = driver != nullptr && std::strcmp(driver, "disk") == 0;
    if (opened == 0) return hosted::Failure{SDL_GetError()};
    SDL_PauseAudioDevice(opened, 0);
    return opened;
  }

  // Takes the device for sound and lets it go after silence; sleeps meanwhile.
  void Work() {
    std::unique_lock lock(mutex);
    while (!quit) {
      if (device == 0 && !schedule.Quiet()) {
        lock.unlock();
        const SDL_AudioDeviceID opened = OpenDevice();
        lock.lock();
        device = opened;
        if (device == 0) {
          unavailable = true;
          return;
        }
        continue;
      }
      if (device != 0 && schedule.Quiet() && !keep_device) {
        const auto release_at = played_at + ReleaseAfter;
        if (Clock::now() >= release_at) {
          const SDL_AudioDeviceID closing = device;
          device = 0;
          schedule.Rest();
          lock.unlock();
          SDL_CloseAudioDevice(closing);
          lock.lock();
          continue;
        }
        wake.wait_until(lock, release_at);
        continue;
      }
      wake.wait(lock);
    }
  }
};

MachineSpeaker::MachineSpeaker() : state_(std::make_unique<State>()) {}
MachineSpeaker::~MachineSpeaker() { Close(0); }

void MachineSpeaker::Open(double /*machine_ms_now*/) {
  if (!state_) return;
  State& s = *state_;
  if (s.started) return;
  s.started = true;
  s.worker = std::thread([&s] {
    s.Work();
    std::lock_guard lock(s.mutex);
    s.worker_done = true;
    s.wake.notify_all();
  });
}

void MachineSpeaker::Set(double machine_ms, uint16_t divisor) {
  if (!state_) return;
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (!s.started || s.unavailable || s.quit) return;
  s.schedule.Set(machine_ms, divisor);
  s.wake.notify_all();
}

void MachineSpeaker::Close(int limit_ms) {
  if (!state_) return;
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (!s.started || s.quit) return;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (!s.unavailable && Clock::now() < deadline) {
    if (s.schedule.Quiet()) {
      if (Clock::now() >= s.played_at) break;
      s.wake.wait_until(lock, std::min(deadline, s.played_at));
    } else {
      s.wake.wait_until(lock, deadline);
    }
  }
  s.quit = true;
  s.wake.notify_all();
  // The worker may be inside SDL, opening or closing the device: that ends
  // soon, or else the worker and its state are left to the end of the process.
  if (!s.wake.wait_for(lock, std::chrono::milliseconds(200), [&s] { return s.worker_done; })) {
    lock.unlock();
    s.worker.detach();
    static_cast<void>(state_.release());
    return;
  }
  lock.unlock();
  s.worker.join();
  if (s.device == 0) return;
  // A recording (SDL's disk driver) is closed, so that its file is whole. A
  // device is only paused: closing waits for SDL's own drain of two buffers,
  // and the process ending takes the device with it.
  if (s.keep_device) {
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
  } else {
    SDL_PauseAudioDevice(s.device, 1);
  }
}

}  // namespace desktop
