// The desktop's audio output: an SDL device that drains the mixer on its own thread.
#include <SDL.h>

#include <string>

#include "platform/desktop/audio_player.h"
#include "platform/engine/log.h"

namespace desktop {
namespace {

// Plays the mixer through one SDL device: OpenDevice starts it, and from then on SDL's audio
// thread calls FillFromMixer whenever it needs samples, until the destructor closes it.
void FillFromMixer(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioPlayer::OpenDevice() {
  if (device_ != 0) return true;
  static bool told = false;
  auto no_device = [](const std::string& why) {
    if (!told) engine::LogInfo("desktop", "no audio device (" + why + "): the game plays silently");
    told = true;
    return false;
  };
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return no_device(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = FillFromMixer;
  want.userdata = &mixer_;
  // With no allowed changes SDL converts to the hardware's format itself, so the callback still
  // gets mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) return no_device(SDL_GetError());
  // SDL opens a device paused; the callback does not run before this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

}  // namespace desktop
