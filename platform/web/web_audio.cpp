// The web page's audio output: Web Audio pulls mono blocks from the mixer (page/pre.js, donutAudio),
// from the first touch, click or key on (browsers start sound only after a user gesture).
#include <emscripten.h>

#include "platform/desktop/audio_player.h"

namespace {

desktop::Mixer* g_mixer = nullptr;  // the player's, while it lives

}  // namespace

// Called by the page's audio node for each block it plays.
extern "C" EMSCRIPTEN_KEEPALIVE void donut_web_mix(float* out, int frames) {
  if (g_mixer && frames > 0) {
    g_mixer->Mix(out, static_cast<size_t>(frames));
  } else {
    for (int i = 0; i < frames; ++i) out[i] = 0;
  }
}

EM_JS(void, donut_audio_open, (int sample_rate), { Module.donutAudio.open(sample_rate); });

namespace desktop {

AudioPlayer::~AudioPlayer() {
  if (g_mixer == &mixer_) g_mixer = nullptr;
}

bool AudioPlayer::OpenDevice() {
  if (device_ != 0) return true;
  g_mixer = &mixer_;
  device_ = 1;
  donut_audio_open(kSampleRate);
  return true;
}

}  // namespace desktop
