// Sound on the desktop: clips synthesised from their parameters (length, wave, distinct by name),
// the mixer's voices (one-shots over the clip, stops, pauses, loops, the listener's pause), and the
// player following a real engine's audio sources through the audio log, and every sound the game
// plays heard through that player: audible, and unlike every other kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/presentation/sound_manager.h"
#include "platform/desktop/audio_player.h"
#include "platform/desktop/synth.h"
#include "platform/engine/audio.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "support/game_registry.h"

namespace {

using desktop::Mixer;
using desktop::Samples;
using desktop::Synthesize;
using desktop::Voice;

constexpr int kRate = 8000;

engine::AudioClip Clip(std::string name, float length, float tone, engine::Waveform wave) {
  return {std::move(name), length, tone, wave};
}

float Peak(const Samples& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

TEST(Synth, ClipsLastTheirLengthStayInRangeAndStartAndEndQuiet) {
  for (engine::Waveform wave :
       {engine::Waveform::Sine, engine::Waveform::Square, engine::Waveform::Triangle, engine::Waveform::Noise}) {
    SCOPED_TRACE(static_cast<int>(wave));
    const Samples s = Synthesize(Clip("coin", 0.25f, 880, wave), kRate);
    ASSERT_EQ(s.size(), 2000u);
    EXPECT_LE(Peak(s), 0.5f);
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_NEAR(s.front(), 0, 1e-6f);  // no click at either end
    EXPECT_NEAR(s.back(), 0, 1e-6f);
  }
  EXPECT_EQ(Synthesize(Clip("empty", 0, 440, engine::Waveform::Sine), kRate).size(), 1u);
}

TEST(Synth, TheToneSetsThePitchAndTheNameMakesClipsDistinct) {
  // Zero crossings of the first half count the pitch: an octave up crosses about twice as often.
  auto crossings = [](const Samples& s) {
    int n = 0;
    for (size_t i = 1; i < s.size() / 2; ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return n;
  };
  const int low = crossings(Synthesize(Clip("a", 1, 220, engine::Waveform::Sine), kRate));
  const int high = crossings(Synthesize(Clip("a", 1, 440, engine::Waveform::Sine), kRate));
  EXPECT_NEAR(static_cast<double>(high) / low, 2.0, 0.05);
  const Samples coin = Synthesize(Clip("coin", 0.3f, 660, engine::Waveform::Sine), kRate);
  EXPECT_EQ(coin, Synthesize(Clip("coin", 0.3f, 660, engine::Waveform::Sine), kRate));  // repeatable
  EXPECT_NE(coin, Synthesize(Clip("fail", 0.3f, 660, engine::Waveform::Sine), kRate));
}

std::shared_ptr<const Samples> Constant(size_t n, float v) { return std::make_shared<const Samples>(n, v); }

Samples MixFrames(Mixer& m, size_t n) {
  Samples out(n);
  m.Mix(out.data(), n);
  return out;
}

TEST(Mixer, VoicesAddUpStopPauseAndLoop) {
  Mixer m;
  m.Play({"Music", Constant(4, 0.25f), 0, 1, 1, /*loop=*/true, false, false});
  m.Play({"Fx", Constant(2, 0.5f), 0, 1, 0.5f, false, /*one_shot=*/true, false});
  EXPECT_EQ(MixFrames(m, 3), (Samples{0.5f, 0.5f, 0.25f}));
  EXPECT_EQ(m.VoiceCount(), 1u);  // the one-shot has finished; the loop goes on
  EXPECT_EQ(MixFrames(m, 6), Samples(6, 0.25f));

  // A new clip on a source replaces its clip, not its one-shots.
  m.Play({"Fx", Constant(8, 0.1f), 0, 1, 1, false, true, false});
  m.Play({"Music", Constant(8, 0.5f), 0, 1, 1, false, false, false});
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.6f);
  m.SetPaused("Music", true);
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.1f);
  m.SetPaused("Music", false);
  m.Stop("Fx");
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.5f);

  // The listener's pause silences and keeps every voice where it is.
  m.SetListenerPaused(true);
  EXPECT_EQ(MixFrames(m, 100), Samples(100, 0.0f));
  m.SetListenerPaused(false);
  m.SetMasterVolume(0.5f);
  EXPECT_EQ(MixFrames(m, 6), (Samples{0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(Mixer, PitchSetsThePlaybackRate) {
  Mixer m;
  m.Play({"A", std::make_shared<const Samples>(Samples{1, 2, 3, 4}), 0, 2, 1, false, false, false});
  EXPECT_EQ(MixFrames(m, 3), (Samples{1, 1, 0}));  // samples 0 and 2, clamped to full scale, then done
  m.Play({"B", Constant(4, 0.5f), 0, 0, 1, false, false, false});  // a pitch of 0 is silent
  EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(AudioPlayer, FollowsTheSourcesOfARealEngine) {
  engine::AudioClips::Global().Add(std::make_shared<engine::AudioClip>(Clip("desktop-test-loop", 0.2f, 300,
                                                                            engine::Waveform::Triangle)));
  engine::AudioClips::Global().Add(std::make_shared<engine::AudioClip>(Clip("desktop-test-hit", 0.05f, 900,
                                                                            engine::Waveform::Square)));
  engine::Engine eng;
  desktop::AudioPlayer player;  // no device needed: the mixer is read directly
  engine::GameObject& o = eng.CreateObject("Speaker");
  auto& source = o.AddComponent<engine::AudioSource>();
  source.clip = engine::AudioClipRef(std::string("desktop-test-loop"));
  source.loop = true;
  source.Play();
  source.PlayOneShot(engine::AudioClipRef(std::string("desktop-test-hit")));
  eng.Frame(1.0f / 60);
  player.Update(eng);
  EXPECT_EQ(player.GetMixer().VoiceCount(), 2u);
  Samples out(desktop::AudioPlayer::kSampleRate);  // a second: the hit ends, the loop plays on
  player.GetMixer().Mix(out.data(), out.size());
  EXPECT_EQ(player.GetMixer().VoiceCount(), 1u);
  EXPECT_GT(Peak(out), 0.1f);

  engine::AudioListener::SetPause(true);
  player.Update(eng);
  player.GetMixer().Mix(out.data(), out.size());
  EXPECT_EQ(Peak(out), 0);
  engine::AudioListener::SetPause(false);

  source.Stop();
  player.Update(eng);
  EXPECT_EQ(player.GetMixer().VoiceCount(), 0u);
  player.Update(eng);  // nothing new: nothing replayed
  EXPECT_EQ(player.GetMixer().VoiceCount(), 0u);
}

// What a listener tells apart: the loudness, the length of the audible part, its pitch (zero
// crossings per second of its first half, where the clip's first note plays) and its wave's crest
// (peak over RMS: about 1 for a square, 1.4 for a sine, 1.7 for a triangle).
struct Heard {
  float peak = 0, rms = 0;
  double seconds = 0, pitch = 0, crest = 0;
};

Heard Listen(const Samples& s, int rate) {
  Heard h;
  h.peak = Peak(s);
  if (h.peak <= 0) return h;
  size_t first = 0, last = s.size();
  while (first < s.size() && std::abs(s[first]) < 0.01f * h.peak) ++first;
  while (last > first && std::abs(s[last - 1]) < 0.01f * h.peak) --last;
  h.seconds = static_cast<double>(last - first) / rate;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += static_cast<double>(s[i]) * s[i];
  h.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(1, last - first))));
  h.crest = h.peak / std::max(h.rms, 1e-6f);
  const size_t half = first + (last - first) / 2;
  int crossings = 0;
  for (size_t i = first + 1; i < half; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
  h.pitch = crossings / 2.0 / std::max(1e-6, static_cast<double>(half - first) / rate);
  return h;
}

// Apart by a semitone in pitch, a quarter in length or a clearly other wave.
bool SoundApart(const Heard& a, const Heard& b) {
  auto ratio = [](double x, double y) { return std::max(x, y) / std::max(1e-9, std::min(x, y)); };
  return ratio(a.pitch, b.pitch) > 1.059 || ratio(a.seconds, b.seconds) > 1.25 || ratio(a.crest, b.crest) > 1.15;
}

TEST(GameSounds, EachKindIsAudibleThroughTheWindowsPlayerAndSoundsUnlikeTheOthers) {
  engine::AudioLog::Global().Clear();
  engine::AudioClips::Global().Clear();
  engine::ContentLoader content(std::filesystem::path(DONUT_SOURCE_DIR) / "content", testing_support::GameRegistry());
  std::string error;
  ASSERT_TRUE(content.Open(&error)) << error;
  engine::Engine eng;
  eng.SetContentSource(&content);
  ASSERT_NE(eng.Instantiate("templates/presentation/sound_manager"), nullptr);
  game::SoundManager* sound = game::SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  desktop::AudioPlayer player;
  constexpr int kPlayerRate = desktop::AudioPlayer::kSampleRate;

  std::vector<std::pair<std::string, Heard>> heard;
  for (const auto& [name, value] : game::SoundTypeNames()) {
    SCOPED_TRACE(name);
    const auto type = static_cast<game::SoundType>(value);
    if (type == game::SoundType::BG) {
      sound->PlayBG(type, 1);
    } else {
      sound->PlayOnShot(type, 1);
    }
    eng.Frame(1.0f / 60);
    player.Update(eng);
    ASSERT_EQ(player.GetMixer().VoiceCount(), 1u) << "one sound starts";
    // Two seconds: every effect ends within them, the background track plays on.
    Samples out(static_cast<size_t>(2 * kPlayerRate));
    player.GetMixer().Mix(out.data(), out.size());
    if (type == game::SoundType::BG) {
      sound->StopBG();
      eng.Frame(1.0f / 60);
      player.Update(eng);
    }
    EXPECT_EQ(player.GetMixer().VoiceCount(), 0u) << "the sound has ended or been stopped";
    const Heard h = Listen(out, kPlayerRate);
    EXPECT_GT(h.peak, 0.2f) << "audible";
    EXPECT_GT(h.seconds, 0.05) << "long enough to hear";
    heard.emplace_back(name, h);
    eng.Frame(0.2f);  // past the manager's guard against the same row twice in a tenth of a second
  }
  for (size_t i = 0; i < heard.size(); ++i)
    for (size_t j = i + 1; j < heard.size(); ++j)
      EXPECT_TRUE(SoundApart(heard[i].second, heard[j].second))
          << heard[i].first << " and " << heard[j].first << " sound alike: pitch " << heard[i].second.pitch << " / "
          << heard[j].second.pitch << " Hz, " << heard[i].second.seconds << " / " << heard[j].second.seconds
          << " s, crest " << heard[i].second.crest << " / " << heard[j].second.crest;
}

}  // namespace

