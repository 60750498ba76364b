// Clip synthesis and the voice mixer.
#include "platform/desktop/synth.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

// Makes sound in two separate stages. Synthesize renders a clip's parameters into a sample buffer,
// and Mixer plays such buffers, held by its voices through shared pointers, into an output block.
// Play, Stop and the setters change the voice list or levels under one mutex, and Mix takes the
// same mutex while it reads and advances the voices, so a change lands between blocks, not inside
// one.
constexpr double kTwoPi = 6.283185307179586;

uint32_t NameHash(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  // The unsigned char matters: a signed one would sign-extend bytes above 127 and change the hash.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// The noise's random level and the half cycle of the tone it was drawn for.
struct Noise {
  uint32_t seed = 1;
  double level = 0;
  double step = -1;
};

double Wave(engine::Waveform wave, double phase, Noise& noise) {
  const double frac = phase - std::floor(phase);
  switch (wave) {
    case engine::Waveform::Sine:
      return std::sin(kTwoPi * frac);
    case engine::Waveform::Square:
      return frac < 0.5 ? 1.0 : -1.0;
    case engine::Waveform::Triangle:
      return frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac;
    case engine::Waveform::Noise:
      // A new random level each half cycle: the tone sets how deep the noise sounds, so a low
      // thud and a high puff are told apart.
      if (const double step = std::floor(phase * 2); step != noise.step) {
        noise.step = step;
        noise.seed = noise.seed * 1664525u + 1013904223u;
        noise.level = static_cast<double>(noise.seed >> 8) / static_cast<double>(1u << 23) - 1.0;
      }
      return noise.level;
  }
  return 0;
}

}  // namespace

Samples Synthesize(const engine::AudioClip& clip, int sample_rate) {
  const double rate = std::max(sample_rate, 1);
  const auto count = std::max<size_t>(1, static_cast<size_t>(std::max(0.0f, clip.length) * rate));
  Samples out(count);
  const uint32_t h = NameHash(clip.name);
  // Up to a semitone and a half either way, and a second note 0 to 7 semitones above.
  const double detune = std::pow(2.0, (static_cast<int>(h % 7) - 3) / 24.0);
  static constexpr int kIntervals[] = {0, 3, 4, 5, 7};
  const double second = std::pow(2.0, kIntervals[(h / 7) % 5] / 12.0);
  const double tone = std::max(1.0f, clip.tone) * detune;
  const double edge = std::min(0.005 * rate, static_cast<double>(count) / 4);  // attack and release
  Noise noise{h | 1u};
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double f = i < count / 2 ? tone : tone * second;
    phase += f / rate;
    double envelope = 1;
    if (edge > 0) {
      envelope = std::min(1.0, static_cast<double>(i) / edge);
      envelope = std::min(envelope, static_cast<double>(count - 1 - i) / edge);
    }
    out[i] = static_cast<float>(0.5 * envelope * Wave(clip.wave, phase, noise));
  }
  return out;
}

void Mixer::Play(Voice voice) {
  std::lock_guard lock(mutex_);
  // The source's old clip is dropped even when the new voice is then refused as silent.
  if (!voice.one_shot)
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.source == voice.source && !v.one_shot; }),
                  voices_.end());
  // A rate of 0 would never finish: such a voice is silent, as a pitch of 0 is.
  if (voice.samples && !voice.samples->empty() && voice.rate > 0) voices_.push_back(std::move(voice));
}

void Mixer::Stop(std::string_view source) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                voices_.end());
}

void Mixer::SetPaused(std::string_view source, bool paused) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.source == source) v.paused = paused;
}

void Mixer::SetListenerPaused(bool paused) {
  std::lock_guard lock(mutex_);
  listener_paused_ = paused;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

size_t Mixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  // The block is already zeroed, and returning before the loop leaves each position untouched.
  if (listener_paused_) return;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    // Play admits only voices with non-empty samples, so this dereference and the fmod by size
    // below rely on it.
    const Samples& s = *v.samples;
    const double size = static_cast<double>(s.size());
    const float gain = v.volume * master_;
    for (size_t i = 0; i < frames; ++i) {
      if (v.position >= size) {
        if (!v.loop) break;
        // Keeps the fraction past the end, so a loop at an uneven rate does not drift: 100.5 in
        // 100 samples resumes at 0.5.
        v.position = std::fmod(v.position, size);
      }
      out[i] += gain * s[static_cast<size_t>(v.position)];
      v.position += v.rate;
    }
  }
  // Looping voices stay until Stop or a replacing Play removes them.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); }),
                voices_.end());
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
