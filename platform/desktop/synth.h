// Sounds for audio clips, made up from their parameters (the engine's clips carry a tone, a wave
// and a length, never samples; noise is random levels held for half a cycle of the tone): mono
// float samples with a short attack and release so nothing clicks. Two clips with the same
// parameters still sound apart: the clip's name picks a small detune and the interval of a second
// note in the clip's second half. The mixer plays them into an output buffer: one voice per
// playing sound, with volume, pitch (playback rate) and looping.
// Limits: no panning or 3D attenuation; the mixer is guarded by a mutex for the audio thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio.h"

namespace desktop {

using Samples = std::vector<float>;

// At least one sample; amplitude at most 0.5, so a few voices together stay below clipping.
Samples Synthesize(const engine::AudioClip& clip, int sample_rate);

struct Voice {
  std::string source;  // the AudioSource's object path
  std::shared_ptr<const Samples> samples;
  double position = 0;  // in samples
  float rate = 1;       // |pitch|
  float volume = 1;
  bool loop = false;
  bool one_shot = false;
  bool paused = false;
};

class Mixer {
 public:
  // Starts a voice. A non-one-shot voice replaces the source's playing clip (not its one-shots).
  void Play(Voice voice);
  // Stops every voice of a source, one-shots included.
  void Stop(std::string_view source);
  void SetPaused(std::string_view source, bool paused);
  // The listener's pause: silence, with every voice kept where it is.
  void SetListenerPaused(bool paused);
  void SetMasterVolume(float volume);

  // Adds every voice into out (zeroed first), advances them and drops finished ones.
  void Mix(float* out, size_t frames);
  size_t VoiceCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  bool listener_paused_ = false;
  float master_ = 1;
};

}  // namespace desktop
