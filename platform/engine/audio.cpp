// Clip loading, the request log, source playback state and the listener's process-wide switches.
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"  // MaterialLibrary::ContentRoot, the engine's content folder
#include "platform/engine/registry.h"

namespace engine {
namespace {

// Resolves clip names to clip data, tracks what each source is playing and records each request. A
// source's clip reference asks the process-wide AudioClips once and keeps the answer; the source
// then writes an event to AudioLog and updates its own timers. LateUpdate moves those timers on,
// unless the source or the listener is paused. Events hold views into text owned by the log, so
// names and paths must go through Keep before they are stored in one.
constexpr const char* kClipsFile = "audio/clips.json";

// Shared by all sources and kept apart from their own paused_ flags, so lifting the listener's
// pause does not wake a source that was paused itself.
bool g_listener_paused = false;
float g_listener_volume = 1;

float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0

bool ReadNumber(const Json& v, float& out, float min, ReadContext& ctx) {
  if (!v.is_number()) return ctx.Fail("expected a number");
  out = v.get<float>();
  // The check runs on the float, after out is written, so out may hold a rejected value;
  // ReadClip's caller discards the clip in that case.
  if (!std::isfinite(out) || out < min) return ctx.Fail("expected a finite number of at least " + std::to_string(min));
  return true;
}

bool ReadClip(const std::string& name, const Json& desc, AudioClip& clip, ReadContext& ctx) {
  clip.name = name;
  if (!desc.is_object()) return ctx.Fail("expected {\"length\": seconds, \"tone\": hz, \"wave\": \"sine\"}");
  bool ok = true;
  bool has_length = false;
  // Each key is reported under this prefix, such as clips.coin.tone. It is put back after the loop
  // so that a missing length is reported against the clip itself.
  const std::string field = ctx.field;
  for (const auto& [key, value] : desc.items()) {
    ctx.field.assign(field).append(".").append(key);
    if (key == "length") {
      has_length = true;
      // The read stands left of && so that it still runs after an earlier failure; one pass then
      // reports the errors of all keys.
      ok = ReadNumber(value, clip.length, 0, ctx) && ok;
    } else if (key == "tone") {
      ok = ReadNumber(value, clip.tone, 0, ctx) && ok;
    } else if (key == "wave") {
      static const std::pair<const char*, Waveform> kWaves[] = {
          {"sine", Waveform::Sine}, {"square", Waveform::Square}, {"triangle", Waveform::Triangle},
          {"noise", Waveform::Noise}};
      bool found = false;
      for (const auto& [n, w] : kWaves)
        if (value.is_string() && value.get<std::string>() == n) {
          clip.wave = w;
          found = true;
        }
      if (!found) ok = ctx.Fail("expected a wave: sine, square, triangle or noise");
    } else {
      ok = ctx.Fail("unknown clip key (length, tone, wave)");
    }
  }
  ctx.field = field;
  if (!has_length) ok = ctx.Fail("a clip needs a \"length\" in seconds");
  return ok;
}

}  // namespace

// ---- Clips -------------------------------------------------------------------------------------

AudioClips& AudioClips::Global() {
  static AudioClips clips;
  return clips;
}

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> AudioClips::Parse(
    const Json& doc, const std::string& file, std::vector<ContentError>& errors) {
  ReadContext ctx;
  ctx.file = file;
  ctx.errors = &errors;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  // The size test refuses extra top-level keys, so a misspelt or stray section is an error instead
  // of being ignored.
  if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object() || doc.size() != 1) {
    ctx.Fail("expected {\"clips\": {\"NAME\": {\"length\": seconds, \"tone\": hz}}}");
    return {};
  }
  bool ok = true;
  for (const auto& [name, desc] : doc["clips"].items()) {
    ctx.field = "clips." + name;
    AudioClip clip;
    if (ReadClip(name, desc, clip, ctx))
      clips[name] = std::make_shared<const AudioClip>(std::move(clip));
    else
      ok = false;
  }
  // One bad clip empties the whole result, though the loop still visits the rest to collect their
  // errors.
  return ok ? clips : decltype(clips){};
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name, const std::filesystem::path& root,
                                                  std::string* error) {
  // Clips added in code are looked up first, so they are found even when the content folder has no
  // clips file.
  if (auto it = added_.find(name); it != added_.end()) return it->second;
  if (!file_read_ || root != loaded_from_) {
    // Set before the read, so a missing or broken file is not tried again for the same root; its
    // message stays in load_error_ for later lookups. Another root or Clear brings a fresh read.
    file_read_ = true;
    loaded_from_ = root;
    loaded_.clear();
    load_error_.clear();
    std::ifstream in(root / kClipsFile, std::ios::binary);
    // An empty root would make the path relative to the working directory, so it counts as
    // unreadable even if a file opens there.
    if (root.empty() || !in) {
      load_error_ = std::string(kClipsFile) + ": cannot read " + (root / kClipsFile).string();
    } else {
      std::stringstream text;
      text << in.rdbuf();
      const Json doc = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
      std::vector<ContentError> errors;
      if (doc.is_discarded())
        errors.push_back({kClipsFile, "", "", "not valid JSON"});
      else
        loaded_ = Parse(doc, kClipsFile, errors);
      // The log's copies of the names are made now, not at each clip's first sound in play.
      for (const auto& [clip_name, clip] : loaded_) AudioLog::Global().Keep(clip_name);
      for (const ContentError& e : errors) load_error_ += (load_error_.empty() ? "" : "\n") + e.ToString();
    }
  }
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  if (error)
    *error = !load_error_.empty() ? load_error_
                                  : std::string(kClipsFile) + ": no clip \"" + std::string(name) + "\"";
  return nullptr;
}

void AudioClips::Add(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  AudioLog::Global().Keep(clip->name);
  // A clip added under a name already present replaces the earlier one. The key can still be read
  // here because the pointer is only emptied by the assignment itself.
  added_[clip->name] = std::move(clip);
}

void AudioClips::Clear() {
  added_.clear();
  loaded_.clear();
  // Makes the next Find read the file again even for the same root. References already resolved
  // share ownership of their clip and keep it.
  file_read_ = false;
  load_error_.clear();
}

const std::string& AudioClipRef::Name() const { return clip_ ? clip_->name : name_; }

const AudioClip* AudioClipRef::Get(Engine& engine) const {
  // The outcome, good or bad, stays with the reference until it is assigned anew. Failed and empty
  // references return null here without another lookup or log line.
  if (clip_ || failed_ || name_.empty()) return clip_.get();
  std::string error;
  clip_ = AudioClips::Global().Find(name_, engine.Materials().ContentRoot(), &error);
  if (!clip_) {
    failed_ = true;
    LogError("audio", "clip \"" + name_ + "\" plays nothing: " + error);
  }
  return clip_.get();
}

// ---- Log ---------------------------------------------------------------------------------------

AudioLog& AudioLog::Global() {
  static AudioLog log;
  return log;
}

// Append trims before it would exceed this reservation, so adding events does not reallocate the
// vector.
AudioLog::AudioLog() { events_.reserve(kCapacity); }

AudioEvent& AudioLog::Append() {
  ++total_;
  // Dropping the older half at once keeps the cost of a long run's trimming low.
  if (events_.size() >= kCapacity) events_.erase(events_.begin(), events_.begin() + kCapacity / 2);
  return events_.emplace_back();
}

std::string_view AudioLog::Keep(std::string_view text) {
  if (text.empty()) return {};
  auto it = texts_.find(text);
  // Set elements stay put when the table grows, which keeps earlier views valid. Nothing may be
  // erased from texts_, and Clear leaves it alone for that reason.
  if (it == texts_.end()) it = texts_.emplace(text).first;
  return *it;
}

void AudioLog::Clear() {
  events_.clear();
  total_ = 0;
}

// ---- Sources -----------------------------------------------------------------------------------

float AudioSource::Volume() const { return Clamp01(volume_); }
// Clamping happens here and again in Volume(), because registration binds volume_ directly and
// content can set it without this call.
void AudioSource::SetVolume(float volume) { volume_ = Clamp01(volume); }

void AudioSource::Log(AudioEventKind kind, const AudioClip* played, float volume, bool refused) {
  // The buffer is reused between calls to save allocations; the event must take Keep's copy, since
  // the next call overwrites this one.
  thread_local std::string path;
  Owner().PathInto(path);
  AudioLog& log = AudioLog::Global();
  AudioEvent& e = log.Append();
  e.kind = kind;
  e.source = log.Keep(path);
  e.clip = played ? log.Keep(played->name) : std::string_view();
  e.volume = volume;
  e.pitch = pitch;
  e.loop = kind == AudioEventKind::Play && loop;
  e.muted = mute;
  e.listener_paused = AudioListener::Paused();
  e.refused = refused;
  e.frame = GetEngine().GetTime().frame_count;
}

void AudioSource::Play() {
  // Resolved before the enabled check so that a refused request is still logged with its clip
  // name.
  const AudioClip* c = clip.Get(GetEngine());
  if (!IsActiveAndEnabled()) {
    Log(AudioEventKind::Play, c, Volume(), /*refused=*/true);
    return;
  }
  Log(AudioEventKind::Play, c, Volume());
  // Playing with no clip ends the one in progress. One-shots are left running, and clearing
  // paused_ lets paused ones continue.
  playing_ = c != nullptr;
  paused_ = false;
  time_ = 0;
  length_ = c ? c->length : 0;
}

void AudioSource::PlayOneShot(const AudioClipRef& one_shot, float volume_scale) {
  const AudioClip* c = one_shot.Get(GetEngine());
  // The product is clamped too: a volume of 0.5 with a scale of 3 gives 1.5, played as 1.
  const float volume = Clamp01(Volume() * volume_scale);
  if (!IsActiveAndEnabled()) {
    Log(AudioEventKind::OneShot, c, volume, /*refused=*/true);
    return;
  }
  Log(AudioEventKind::OneShot, c, volume);
  // paused_ is not touched, so a one-shot added to a paused source waits until the source resumes.
  if (c) one_shots_.push_back(c->length);
}

void AudioSource::Stop() {
  Log(AudioEventKind::Stop, clip.Get(GetEngine()), Volume());
  playing_ = false;
  paused_ = false;
  time_ = 0;
  one_shots_.clear();
}

void AudioSource::Pause() {
  Log(AudioEventKind::Pause, clip.Get(GetEngine()), Volume());
  // With nothing sounding the flag stays clear; otherwise a later one-shot would start frozen.
  if (playing_ || !one_shots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  Log(AudioEventKind::UnPause, clip.Get(GetEngine()), Volume());
  paused_ = false;
}

bool AudioSource::IsPlaying() const { return (playing_ || !one_shots_.empty()) && !paused_; }

bool AudioSource::IsAudible() const { return IsPlaying() && !mute && !AudioListener::Paused(); }

void AudioSource::OnEnable() {
  // Runs each time the component is enabled, not just the first.
  if (play_on_awake) Play();
}

void AudioSource::OnDisable() {
  // A paused sound counts as well, while a silent source adds no Stop event to the log.
  if (playing_ || !one_shots_.empty()) Stop();
}

void AudioSource::LateUpdate() {
  if (paused_ || AudioListener::Paused()) return;
  // The sign of pitch is dropped, so time only moves forward: at pitch 2 or -2 a one-shot of 0.3
  // seconds lasts 0.15.
  const float dt = GetEngine().GetTime().unscaled_delta_time * std::abs(pitch);
  if (playing_) {
    time_ += dt;
    if (time_ >= length_) {
      // Looping keeps the overshoot: a 2 second clip reaching 2.2 goes on from 0.2. The length
      // test keeps fmod from dividing by zero, so a clip of zero length ends even when looped.
      if (loop && length_ > 0) {
        time_ = std::fmod(time_, length_);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (float& left : one_shots_) left -= dt;
  one_shots_.erase(std::remove_if(one_shots_.begin(), one_shots_.end(), [](float left) { return left <= 0; }),
                   one_shots_.end());
}

// ---- Listener ----------------------------------------------------------------------------------

void AudioListener::SetPause(bool paused) { g_listener_paused = paused; }
bool AudioListener::Paused() { return g_listener_paused; }
void AudioListener::SetVolume(float volume) { g_listener_volume = Clamp01(volume); }
float AudioListener::Volume() { return g_listener_volume; }

// ---- Content -----------------------------------------------------------------------------------

void RegisterAudioComponents(ComponentRegistry& r) {
  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("play_on_awake", &AudioSource::play_on_awake)
      .Field("mute", &AudioSource::mute);
  r.Component<AudioListener>("AudioListener");
}

void ValidateAudioClips(const std::filesystem::path& relative, const Json& doc, std::vector<ContentError>& errors) {
  // Only the errors matter here; the parsed clips are dropped and AudioClips' stored ones are
  // untouched.
  AudioClips::Parse(doc, relative.generic_string(), errors);
}

bool FieldCodec<AudioClipRef>::Read(const Json& v, AudioClipRef& out, ReadContext& ctx) {
  if (v.is_null()) {
    out = {};
    return true;
  }
  if (!v.is_string() || v.get<std::string>().empty()) return ctx.Fail("expected a clip name such as \"coin\"");
  // The check runs only when the context supplies a lookup; without one, an unknown name is
  // accepted here and first reported by AudioClipRef::Get.
  if (ctx.clip_exists && !ctx.clip_exists(v.get<std::string>()))
    return ctx.Fail("no clip \"" + v.get<std::string>() + "\" in audio/clips.json");
  out = AudioClipRef(v.get<std::string>());
  return true;
}

}  // namespace engine
