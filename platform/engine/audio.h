// Audio, headless: clips (a name, a length and tone parameters the desktop front end synthesises),
// sources that play them, the listener's process-wide pause and volume, and an in-memory log of
// every request. Clips come from content/audio/clips.json by name. Playback runs on unscaled time
// times |pitch|, as audio does in engines of this kind: a time scale of 0 does not silence sound
// (pause the listener for that). No sample is decoded or mixed here. Main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/field_codec.h"

namespace engine {

class ComponentRegistry;
class Engine;

enum class Waveform { Sine, Square, Triangle, Noise };

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  float tone = 440;  // Hz
  Waveform wave = Waveform::Sine;
};

// The clips of a content folder, read once per folder from audio/clips.json:
//   {"clips": {"coin": {"length": 0.3, "tone": 880, "wave": "sine"}}}   (wave: sine, square,
//   triangle or noise; tone in Hz, default 440; length in seconds, required).
// Clips made in code are added by name and win over the file's. Process-wide, like the listener.
class AudioClips {
 public:
  static AudioClips& Global();
  // Null with a message (naming audio/clips.json and the field) when the clip cannot be had.
  std::shared_ptr<const AudioClip> Find(std::string_view name, const std::filesystem::path& root,
                                        std::string* error = nullptr);
  void Add(std::shared_ptr<const AudioClip> clip);
  // Forgets clips read from files and those added in code.
  void Clear();

  // Reads a clips.json document; errors name file and field. Nothing is kept when there is any.
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> Parse(
      const Json& doc, const std::string& file, std::vector<ContentError>& errors);

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> added_, loaded_;
  std::filesystem::path loaded_from_;
  bool file_read_ = false;
  std::string load_error_;  // why the file gave no clips
};

// A clip field: a name resolved on first use (through the engine's content folder), or a clip
// made in code. A name that cannot be resolved is logged once and plays nothing.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}  // NOLINT
  explicit AudioClipRef(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const;
  bool Empty() const { return name_.empty() && !clip_; }
  // Names resolve in the engine's content folder (Engine::Materials().ContentRoot()).
  const AudioClip* Get(Engine& engine) const;

 private:
  std::string name_;
  mutable std::shared_ptr<const AudioClip> clip_;
  mutable bool failed_ = false;
};

enum class AudioEventKind { Play, OneShot, Stop, Pause, UnPause };

struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  std::string_view source;  // object path of the source (the log's own copy of the text)
  std::string_view clip;    // empty when asked to play nothing
  float volume = 0;  // the source's volume (times the scale for a one-shot), before the listener's
  float pitch = 1;
  bool loop = false;
  bool muted = false;  // the source was muted
  bool listener_paused = false;
  bool refused = false;  // asked of a source on an inactive object or a disabled source: nothing played
  int64_t frame = 0;     // Time::frame_count when asked
};

// Every request of every source, in order; process-wide. Keeps the latest kCapacity events.
class AudioLog {
 public:
  static constexpr size_t kCapacity = 4096;
  static AudioLog& Global();
  AudioLog();
  // The slot of a new event, to be filled in.
  AudioEvent& Append();
  // The log's lasting copy of a source path or clip name. Each text is kept once for the life of
  // the process, so a steady game, whose sources and clips have all sounded, allocates nothing for
  // its sounds, and events handed out stay readable after they are dropped.
  std::string_view Keep(std::string_view text);
  const std::vector<AudioEvent>& Events() const { return events_; }
  // Events ever added, including those dropped for capacity.
  uint64_t TotalCount() const { return total_; }
  void Clear();

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<AudioEvent> events_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
  uint64_t total_ = 0;
};

class AudioSource final : public Component {
 public:
  AudioClipRef clip;
  float pitch = 1;
  bool loop = false;
  bool play_on_awake = true;
  bool mute = false;

  // 0..1; values outside are clamped, NaN reads as 0.
  float Volume() const;
  void SetVolume(float volume);

  // Plays clip from the start (a playing one restarts). On an inactive object it is refused.
  void Play();
  // Plays a clip once over whatever else plays, at Volume() * volume_scale; it does not change clip.
  void PlayOneShot(const AudioClipRef& one_shot, float volume_scale = 1);
  // Stops clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Playing clip or a one-shot, and not paused by Pause (the listener's pause does not count:
  // the source resumes when the listener does).
  bool IsPlaying() const;
  // Playing and heard: neither muted nor under a paused listener.
  bool IsAudible() const;
  // Seconds into clip.
  float Time() const { return time_; }
  int OneShotsPlaying() const { return static_cast<int>(one_shots_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend void RegisterAudioComponents(ComponentRegistry& registry);
  void Log(AudioEventKind kind, const AudioClip* played, float volume, bool refused = false);

  float volume_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  float length_ = 0;  // of the clip being played
  std::vector<float> one_shots_;  // seconds left of each
};

// Marks where sound is heard; its static state is process-wide, as in engines of this kind.
class AudioListener final : public Component {
 public:
  // Freezes every source where it is; resuming continues them.
  static void SetPause(bool paused);
  static bool Paused();
  // 0..1, clamped; the front end multiplies every source by it.
  static void SetVolume(float volume);
  static float Volume();
};

// AudioSource ("clip", "volume", "pitch", "loop", "play_on_awake", "mute") and AudioListener.
void RegisterAudioComponents(ComponentRegistry& registry);

// A content check for audio/clips.json, for ContentLoader::AddValidator("audio/clips.json", ...).
void ValidateAudioClips(const std::filesystem::path& relative, const Json& doc, std::vector<ContentError>& errors);

// Content form of a clip: its name ("coin"), or null for none.
template <>
struct FieldCodec<AudioClipRef> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, AudioClipRef& out, ReadContext& ctx);
};

}  // namespace engine
