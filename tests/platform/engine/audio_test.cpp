// Audio: every request lands in the log, volumes are clamped, clips end after their length of
// real time (a looping one only when stopped), the listener's pause freezes every source, and
// clips come from content by name with errors that name the file and field.
#include "platform/engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/registry.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// 1/8 s frames add up exactly, so clip lengths end on a known frame.
constexpr float kFrame = 0.125f;

// Tone and wave are fixed because the tests that use this helper look only at a clip's name and
// length in seconds.
std::shared_ptr<const AudioClip> Clip(std::string name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, 440, Waveform::Sine});
}

// The log, the clip list and the listener's pause and volume are shared by the whole process, not
// held by engine_, so the fixture resets them to keep one test's state out of the next.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioLog::Global().Clear();
    AudioClips::Global().Clear();
    AudioListener::SetPause(false);
    // The volume test ends with the listener at 0, so the level is put back here before each test.
    AudioListener::SetVolume(1);
    GameObject& sound = engine_.CreateObject("Sound");
    sound.AddComponent<AudioListener>();
    // The source sits under Sound because the log names a source by its path, here
    // "Sound/OneShot".
    one_shot_ = &MakeSource("OneShot", nullptr, false, &sound.Xform());
  }
  void TearDown() override {
    AudioListener::SetPause(false);
    AudioLog::Global().Clear();
    AudioClips::Global().Clear();
  }

  AudioSource& MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip, bool loop,
                          Transform* parent = nullptr) {
    // The batch holds back the new object's start until EndBatch, so the clip, loop and
    // play_on_awake set below are in place by then and nothing plays before the test asks for it.
    engine_.BeginBatch();
    AudioSource& s = engine_.CreateObject(name, parent).AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    s.play_on_awake = false;
    engine_.EndBatch();
    return s;
  }
  // Counts the frames up to and including the one after which the source is silent. A source that
  // outlasts the limit gives -1, which no expected count matches. A source held by the listener's
  // pause still counts as playing, so the pause must be lifted first.
  int FramesUntilSilent(const AudioSource& s, int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      engine_.Frame(kFrame);
      if (!s.IsPlaying()) return i;
    }
    return -1;
  }
  // This is the live log and not a copy: later requests change it, and once it is full they may
  // reuse the slot an earlier event was in.
  const std::vector<AudioEvent>& Events() const { return AudioLog::Global().Events(); }

  Engine engine_;
  AudioSource* one_shot_ = nullptr;
};

TEST_F(AudioTest, OneShotsAreRecordedWithSourceClipVolumeAndFrame) {
  auto coin = Clip("coin", 0.25f);
  auto poof = Clip("poof", 0.5f);
  one_shot_->SetVolume(0.8f);
  engine_.Frame(kFrame);
  one_shot_->PlayOneShot(coin, 0.5f);
  one_shot_->PlayOneShot(poof);
  EXPECT_EQ(one_shot_->OneShotsPlaying(), 2);

  ASSERT_EQ(Events().size(), 2u);
  const struct {
    const char* clip;
    // The logged volume is the source's volume times the request's scale: 0.8 * 0.5 = 0.4, and 0.8
    // * 1 when no scale is given.
    float volume;
  } expected[] = {{"coin", 0.4f}, {"poof", 0.8f}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const AudioEvent& e = Events()[i];
    EXPECT_EQ(e.kind, AudioEventKind::OneShot);
    EXPECT_EQ(e.source, "Sound/OneShot");
    EXPECT_EQ(e.clip, expected[i].clip);
    EXPECT_FLOAT_EQ(e.volume, expected[i].volume);
    EXPECT_EQ(e.frame, 1);
    EXPECT_FALSE(e.refused);
  }
  // One-shots leave the source's own clip alone and end with the longest of them.
  EXPECT_TRUE(one_shot_->clip.Empty());
  // The longer clip decides: 0.5 s in frames of 0.125 s is 4, while coin is over after 2.
  EXPECT_EQ(FramesUntilSilent(*one_shot_), 4);
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
  const struct {
    float set;
    float reads;
  } cases[] = {{0.3f, 0.3f}, {1.5f, 1}, {-0.2f, 0}, {std::nanf(""), 0}, {0, 0}, {1, 1}};
  // NaN is among the cases because comparisons with it are false, so a plain minimum and maximum
  // could let it through; it has to read as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    one_shot_->SetVolume(c.set);
    EXPECT_FLOAT_EQ(one_shot_->Volume(), c.reads);
  }
  one_shot_->SetVolume(0.5f);
  one_shot_->PlayOneShot(Clip("loud", 1), 3);
  // The product is clamped, not the scale: 0.5 * 3 = 1.5 becomes 1, whereas a scale cut to 1 first
  // would have given 0.5.
  EXPECT_FLOAT_EQ(Events().back().volume, 1);
  AudioListener::SetVolume(2);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
  AudioListener::SetVolume(-1);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0);
}

TEST_F(AudioTest, AClipEndsAfterItsLengthOfRealTimeEvenWhenTimeIsFrozen) {
  AudioSource& s = MakeSource("Jingle", Clip("jingle", 0.5f), false);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  engine_.GetTime().time_scale = 0;
  // Scaled time stands still here, so ending after 0.5 / 0.125 = 4 frames shows that the source
  // counts unscaled time.
  EXPECT_EQ(FramesUntilSilent(s), 4);
  // Pitch 2 plays twice as fast.
  s.pitch = 2;
  s.Play();
  EXPECT_EQ(FramesUntilSilent(s), 2);
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStopped) {
  AudioSource& bg = MakeSource("Bg", Clip("bg", 0.5f), true);
  bg.SetVolume(0.25f);
  bg.Play();
  // These 40 frames last 5 s, ten times the clip's length.
  for (int i = 0; i < 40; ++i) engine_.Frame(kFrame);
  EXPECT_TRUE(bg.IsPlaying());
  // The position wraps at the clip's end and does not grow with the total time played.
  EXPECT_LT(bg.Time(), 0.5f);
  bg.Stop();
  EXPECT_FALSE(bg.IsPlaying());

  // Only the request to play and the stop are logged; starting over at the end of the loop adds no
  // event.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].kind, AudioEventKind::Play);
  EXPECT_TRUE(Events()[0].loop);
  EXPECT_FLOAT_EQ(Events()[0].volume, 0.25f);
  EXPECT_EQ(Events()[1].kind, AudioEventKind::Stop);
  EXPECT_EQ(Events()[1].clip, "bg");
}

TEST_F(AudioTest, ThePausedListenerFreezesEverySourceAndResumesThem) {
  AudioSource& a = MakeSource("A", Clip("a", 0.5f), false);
  AudioSource& looped = MakeSource("B", Clip("b", 0.5f), true);
  a.Play();
  looped.Play();
  one_shot_->PlayOneShot(Clip("c", 0.5f));
  engine_.Frame(kFrame);
  engine_.Frame(kFrame);

  AudioListener::SetPause(true);
  // The 2.5 s of paused frames are far longer than any of the clips, so a source that kept
  // counting would have ended by now.
  for (int i = 0; i < 20; ++i) engine_.Frame(kFrame);
  for (const AudioSource* s : {&a, &looped, one_shot_}) {
    SCOPED_TRACE(s->Owner().Name());
    EXPECT_TRUE(s->IsPlaying());  // still playing, only not heard
    EXPECT_FALSE(s->IsAudible());
  }
  // Only the two frames before the pause count, which leaves 0.25 s of the clip.
  EXPECT_FLOAT_EQ(a.Time(), 2 * kFrame);
  // A request while paused is recorded as such.
  one_shot_->PlayOneShot(Clip("d", 0.125f));
  EXPECT_TRUE(Events().back().listener_paused);

  AudioListener::SetPause(false);
  EXPECT_TRUE(a.IsAudible());
  // The remaining 0.25 s takes 2 frames. In that time the one-shot started with the others ends
  // too, as does the one requested during the pause, which needs only 1.
  EXPECT_EQ(FramesUntilSilent(a), 2);
  EXPECT_EQ(one_shot_->OneShotsPlaying(), 0);
  EXPECT_TRUE(looped.IsPlaying());
}

TEST_F(AudioTest, SourcePauseDeactivationAndInactivePlays) {
  AudioSource& s = MakeSource("S", Clip("s", 1), false);
  s.Play();
  engine_.Frame(kFrame);
  s.Pause();
  // Pausing the source itself makes it report not playing, unlike the listener's pause, under
  // which it still reports playing.
  EXPECT_FALSE(s.IsPlaying());
  engine_.Frame(kFrame);
  s.UnPause();
  // The frame run while paused adds nothing, so the position is still that of the single frame
  // played.
  EXPECT_FLOAT_EQ(s.Time(), kFrame);

  s.Owner().SetActive(false);  // a source on a deactivated object stops
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Events().back().kind, AudioEventKind::Stop);
  // Play on an inactive object starts nothing but is still logged, marked as refused.
  s.Play();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(Events().back().refused);

  // A source that plays on awake starts each time its object becomes active.
  s.play_on_awake = true;
  s.Owner().SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(Events().back().kind, AudioEventKind::Play);
  EXPECT_FALSE(Events().back().refused);
}

TEST_F(AudioTest, TheLogKeepsTheLatestEventsAndCountsAll) {
  // Two sources with paths of different lengths and two clips, taking turns for more than twice
  // the capacity: the dropped events' slots are filled again, and none may keep an old value.
  AudioSource& far = MakeSource("AFarLongerNameThanTheOther", nullptr, false, &one_shot_->Xform());
  auto tick = Clip("tick", 0.01f);
  auto long_tick = Clip("a-tick-with-a-long-name", 0.01f);
  const size_t total = AudioLog::kCapacity * 2 + 10;
  std::optional<AudioEvent> first_copy;
  for (size_t i = 0; i < total; ++i) {
    // The remainders by 3 and 2 run through every pairing of source and clip within six steps: i =
    // 0 is far with the long name, 1 the short path with tick, 3 far with tick. Neighbouring
    // events therefore differ, and a value left over in a reused slot shows up.
    AudioSource& source = i % 3 == 0 ? far : *one_shot_;
    source.PlayOneShot(i % 2 ? tick : long_tick, static_cast<float>(i % 100) / 100.0f);
    // A copy and not a reference, because the log will have dropped this event by the end of the
    // loop.
    if (i == 0) first_copy = Events().back();
  }
  EXPECT_EQ(AudioLog::Global().TotalCount(), total);
  const std::vector<AudioEvent>& events = Events();
  // The log may drop several old events at once, so the test accepts any size from half the
  // capacity to all of it.
  EXPECT_LE(events.size(), AudioLog::kCapacity);
  EXPECT_GE(events.size(), AudioLog::kCapacity / 2);
  // The kept ones are the latest, in order, each as it was asked.
  const size_t first = total - events.size();
  // Entry k must be request first + k, so its source, clip and volume can be worked out again from
  // i alone.
  for (size_t k = 0; k < events.size(); ++k) {
    const size_t i = first + k;
    SCOPED_TRACE(i);
    EXPECT_EQ(events[k].source, i % 3 == 0 ? "Sound/OneShot/AFarLongerNameThanTheOther" : "Sound/OneShot");
    EXPECT_EQ(events[k].clip, i % 2 ? "tick" : "a-tick-with-a-long-name");
    EXPECT_FLOAT_EQ(events[k].volume, static_cast<float>(i % 100) / 100.0f);
    // One wrong entry is enough; going on could repeat the failure for every entry left.
    if (HasFailure()) break;
  }
  // A copy taken before its event was dropped still reads as asked, even once its source is gone.
  engine_.Destroy(far.Owner());
  engine_.Frame(0.01f);
  EXPECT_EQ(first_copy->source, "Sound/OneShot/AFarLongerNameThanTheOther");
  EXPECT_EQ(first_copy->clip, "a-tick-with-a-long-name");
}

// ---- Clips from content ------------------------------------------------------------------------

class AudioContentTest : public AudioTest {
 protected:
  testing_support::TempDir dir_;
};

TEST_F(AudioContentTest, SourcesFromContentPlayClipsByName) {
  // Only the length is required, so bg may leave out tone and wave.
  dir_.Write("audio/clips.json", R"({"clips": {"coin": {"length": 0.25, "tone": 880, "wave": "square"},
                                               "bg": {"length": 2}}})");
  dir_.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  dir_.Write("scenes/a.json", R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": "bg", "loop": true, "volume": 4, "play_on_awake": true}]}]})");
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  ContentLoader loader(dir_.Path(), registry);
  std::string error;
  ASSERT_TRUE(loader.Open(&error)) << error;
  engine_.SetContentSource(&loader);
  ASSERT_TRUE(engine_.LoadSceneNow(0, &error)) << error;

  AudioSource* music = engine_.Find("Music")->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Volume(), 1);  // 4 in the file reads clamped
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().back().clip, "bg");
  EXPECT_TRUE(Events().back().loop);

  // The scene does not use coin, so this looks a clip up by name from the content alone.
  const AudioClip* coin = AudioClipRef("coin").Get(engine_);
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->length, 0.25f);
  EXPECT_FLOAT_EQ(coin->tone, 880);
  EXPECT_EQ(coin->wave, Waveform::Square);
}

TEST_F(AudioContentTest, AClipFirstHeardInPlayAllocatesNothing) {
  // The log keeps its copy of each clip's name when the clip is read or added, not at its first
  // sound: a clip picked for the first time late in a run (one of a row's random clips) costs no
  // allocation. The names are new to this process, as the log keeps names for the process.
  dir_.Write("audio/clips.json", R"({"clips": {"warm-up-clip": {"length": 0.01},
                                               "first-heard-from-the-file-late": {"length": 0.01}}})");
  engine_.Materials().SetContentRoot(dir_.Path());
  AudioClips::Global().Add(Clip("first-heard-after-being-made-in-code", 0.01f));
  AudioClipRef warm_up("warm-up-clip");
  one_shot_->PlayOneShot(warm_up);  // the file read, the source's path kept, its list grown
  ASSERT_NE(FramesUntilSilent(*one_shot_), -1);
  for (const char* name : {"first-heard-from-the-file-late", "first-heard-after-being-made-in-code"}) {
    SCOPED_TRACE(name);
    AudioClipRef late(name);
    ASSERT_NE(late.Get(engine_), nullptr);
    {
      testing_support::AllocationCounter count;
      one_shot_->PlayOneShot(late);
      if (testing_support::AllocationCounter::Available()) {
        EXPECT_EQ(count.Count(), 0);
      }
    }
    EXPECT_EQ(Events().back().clip, name);
    ASSERT_NE(FramesUntilSilent(*one_shot_), -1);
  }
}

TEST_F(AudioContentTest, BadClipFilesNameTheFileAndField) {
  // Each mention is a fragment to be found in the messages, not a whole message. It gives the path
  // to the bad value, such as clips.coin.length, so an author can find it.
  const struct {
    const char* text;
    const char* mention;
  } cases[] = {
      {R"({"clips": {"coin": {"length": "short"}}})", "audio/clips.json: clips.coin.length: expected a number"},
      {R"({"clips": {"coin": {"length": -1}}})", "clips.coin.length"},
      {R"({"clips": {"coin": {"tone": 440}}})", "clips.coin: a clip needs a \"length\""},
      {R"({"clips": {"coin": {"length": 1, "wave": "saw"}}})", "clips.coin.wave"},
      {R"({"clips": {"coin": {"length": 1, "echo": 2}}})", "clips.coin.echo: unknown clip key"},
      {R"({"sounds": {}})", "audio/clips.json: expected {\"clips\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ContentError> errors;
    // The check works on parsed JSON and adds to the list given, so no file is written; the path
    // serves only to name the file in messages.
    ValidateAudioClips("audio/clips.json", Json::parse(c.text), errors);
    std::string all;
    // One bad file may give several errors, so they are joined and the fragment may be in any of
    // them.
    for (const ContentError& e : errors) all += e.ToString() + "\n";
    EXPECT_NE(all.find(c.mention), std::string::npos) << all;
  }
}

TEST_F(AudioContentTest, AMissingClipPlaysNothingAndIsLoggedOnce) {
  dir_.Write("audio/clips.json", R"({"clips": {"coin": {"length": 0.25}}})");
  // No content loader is used in this test, so the engine is told directly where the content lies.
  engine_.Materials().SetContentRoot(dir_.Path());
  std::vector<std::string> errors;
  SetLogOptions({.to_stderr = false});
  // The hook keeps a reference to the local errors list, so it must be taken out before this
  // function returns.
  LogHook previous = SetLogHook([&errors](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Error) errors.emplace_back(message);
  });
  AudioSource& s = MakeSource("S", nullptr, false);
  s.clip = AudioClipRef("missing");
  s.Play();
  // The second request looks for the same missing clip again: it adds an event to the audio log
  // but no second error.
  s.Play();
  // The hook and options are put back before any ASSERT, since a failed one returns at once and
  // would leave them set for later tests.
  SetLogHook(previous);
  SetLogOptions({});

  EXPECT_FALSE(s.IsPlaying());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("missing"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("audio/clips.json"), std::string::npos) << errors[0];
  ASSERT_EQ(Events().size(), 2u);  // the requests are still recorded, with no clip
  EXPECT_EQ(Events()[0].clip, "");
}

}  // namespace
}  // namespace engine
