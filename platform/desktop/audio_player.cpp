// Following audio requests and the SDL output device.
#include "platform/desktop/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"  // the content folder clips are read from

namespace desktop {
namespace {

void FillFromMixer(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace

AudioPlayer::AudioPlayer() : seen_(engine::AudioLog::Global().TotalCount()) {}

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
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) return no_device(SDL_GetError());
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::shared_ptr<const Samples> AudioPlayer::SoundFor(const engine::AudioClip& clip) {
  const std::string key = clip.name + "|" + std::to_string(clip.length) + "|" + std::to_string(clip.tone) + "|" +
                          std::to_string(static_cast<int>(clip.wave));
  auto& sound = sounds_[key];
  if (!sound) sound = std::make_shared<const Samples>(Synthesize(clip, kSampleRate));
  return sound;
}

void AudioPlayer::Update(engine::Engine& engine) {
  const engine::AudioLog& log = engine::AudioLog::Global();
  const std::vector<engine::AudioEvent>& events = log.Events();
  // The log keeps only its latest events; any dropped beyond them are past hearing anyway.
  const uint64_t fresh = log.TotalCount() - std::min(seen_, log.TotalCount());
  const size_t first = events.size() - static_cast<size_t>(std::min<uint64_t>(fresh, events.size()));
  for (size_t i = first; i < events.size(); ++i) {
    const engine::AudioEvent& e = events[i];
    if (e.refused) continue;
    switch (e.kind) {
      case engine::AudioEventKind::Play:
      case engine::AudioEventKind::OneShot: {
        Voice voice;
        voice.source = e.source;
        voice.one_shot = e.kind == engine::AudioEventKind::OneShot;
        voice.loop = e.loop;
        voice.rate = std::abs(e.pitch);
        voice.volume = e.muted ? 0.0f : e.volume;
        if (!e.clip.empty()) {
          std::string error;
          if (auto clip = engine::AudioClips::Global().Find(e.clip, engine.Materials().ContentRoot(), &error))
            voice.samples = SoundFor(*clip);
        }
        mixer_.Play(std::move(voice));
        break;
      }
      case engine::AudioEventKind::Stop:
        mixer_.Stop(e.source);
        break;
      case engine::AudioEventKind::Pause:
        mixer_.SetPaused(e.source, true);
        break;
      case engine::AudioEventKind::UnPause:
        mixer_.SetPaused(e.source, false);
        break;
    }
  }
  seen_ = log.TotalCount();
  // A paused app (minimised, or under a full-screen ad) is silent until it has the screen again.
  mixer_.SetListenerPaused(engine::AudioListener::Paused() || engine.Paused());
  mixer_.SetMasterVolume(engine::AudioListener::Volume());
}

}  // namespace desktop
