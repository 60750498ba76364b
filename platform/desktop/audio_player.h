// Plays what the game's audio sources ask for: reads the engine's audio log (AudioLog::Global())
// every frame and turns each request into a voice of the mixer (synth.h), which an SDL audio device
// drains on its own thread. The listener's pause silences everything and its volume scales it.
// A machine without an audio device is not an error: that is logged once and the game plays on
// silently (the requests are still followed, so tests can read the mixer).
// Limits: one output device, mono; a request is followed on the frame after it was made.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/desktop/synth.h"

namespace engine {
class Engine;
}

namespace desktop {

class AudioPlayer {
 public:
  static constexpr int kSampleRate = 48000;

  // Requests already in the log when the player is made are not played.
  AudioPlayer();
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Opens the default output; false when there is none (logged once per process).
  bool OpenDevice();
  bool HasDevice() const { return device_ != 0; }

  // Follows the requests logged since the last call, then the listener's pause and volume.
  void Update(engine::Engine& engine);
  Mixer& GetMixer() { return mixer_; }

 private:
  std::shared_ptr<const Samples> SoundFor(const engine::AudioClip& clip);

  Mixer mixer_;
  uint64_t seen_ = 0;  // AudioLog::TotalCount() already followed
  uint32_t device_ = 0;
  std::map<std::string, std::shared_ptr<const Samples>> sounds_;  // by clip name and parameters
};

}  // namespace desktop
