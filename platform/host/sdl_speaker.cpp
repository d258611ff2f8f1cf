/*
 * Plays the speaker's square wave through an SDL audio device. Set turns machine time into a
 * sample position and schedules the change there, while SDL's audio thread renders the wave in the
 * callback; one mutex keeps the two apart. Set does nothing until Open has obtained a device.
 */
#include "platform/host/sdl_speaker.h"

#include <SDL.h>

#include <cmath>
#include <mutex>

#include "platform/host/quiet_stderr.h"
#include "platform/desktop/square_wave.h"

namespace host {

namespace {
constexpr int RateHz = 44100;
constexpr int BufferSamples = 441;  // 10 ms
// After this much silence the machine clock is laid on the device's clock anew,
// so that drift between the two never piles up.
constexpr double ReanchorAfterMs = 250;

}  // namespace

struct Speaker::State {
  std::mutex mutex;
  desktop::SquareWave wave{RateHz};
  SDL_AudioDeviceID device = 0;
  double anchor_ms = 0;        // machine time of sample 0
  // Far enough in the past that the first change counts as following a long silence.
  double last_change_ms = -1e9;
  // 882 samples, 20 ms.
  int latency_samples = 2 * BufferSamples;
};

Speaker::Speaker() : state_(std::make_unique<State>()) {}
Speaker::~Speaker() { Close(0); }

void Speaker::Open(double machine_ms_now) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = RateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.userdata = state_.get();
  want.callback = [](void* userdata, Uint8* stream, int bytes) {
    auto* s = static_cast<State*>(userdata);
    std::lock_guard lock(s->mutex);
    // Two bytes for each mono 16-bit sample.
    s->wave.Render(reinterpret_cast<int16_t*>(stream), bytes / 2);
  };
  SDL_AudioSpec have{};
  state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (state_->device == 0) return;
  state_->anchor_ms = machine_ms_now;
  SDL_PauseAudioDevice(state_->device, 0);
}

void Speaker::Set(double machine_ms, uint16_t divisor) {
  State& s = *state_;
  if (s.device == 0) return;
  std::lock_guard lock(s.mutex);
  // Lays machine_ms on the wave's cursor: with the cursor at 44100 and machine time 5000, the
  // anchor becomes 4000 and the change lands at 44100 + 882.
  if (s.wave.Idle() && machine_ms - s.last_change_ms > ReanchorAfterMs)
    s.anchor_ms = machine_ms - static_cast<double>(s.wave.Cursor()) * 1000 / RateHz;
  s.last_change_ms = machine_ms;
  const auto sample =
      static_cast<int64_t>(std::llround((machine_ms - s.anchor_ms) * RateHz / 1000)) +
      s.latency_samples;
  s.wave.Schedule(sample, divisor);
}

void Speaker::Close(int limit_ms) {
  State& s = *state_;
  if (s.device == 0) return;
  for (int waited = 0; waited < limit_ms; waited += 5) {
    {
      std::lock_guard lock(s.mutex);
      if (s.wave.Idle()) break;
    }
    // Sleeps with the mutex released, so that the callback can go on rendering.
    SDL_Delay(5);
  }
  SDL_Delay(2 * BufferSamples * 1000 / RateHz);  // the last buffers still play
  SDL_CloseAudioDevice(s.device);
  // Makes a second Close, such as the destructor's, return at once.
  s.device = 0;
}

}  // namespace host
