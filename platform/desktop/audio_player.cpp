// Following audio requests (the output device: sdl_audio_device.cpp, or the web page's).
#include "platform/desktop/audio_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"  // the content folder clips are read from

namespace desktop {

AudioPlayer::AudioPlayer() : seen_(engine::AudioLog::Global().TotalCount()) {}

std::shared_ptr<const Samples> AudioPlayer::SoundFor(const engine::AudioClip& clip) {
  const std::string key = clip.name + "|" + std::to_string(clip.length) + "|" + std::to_string(clip.tone) + "|" +
                          std::to_string(static_cast<int>(clip.wave));
  // A first request creates an empty entry, which the next line fills; later requests with the
  // same key share those samples. Length, tone and wave are in the key so that clips sharing a
  // name but differing in these do not get each other's sound.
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
