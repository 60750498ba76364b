// Consent SDK stand-in: queued calls, the region and the stored consent, forms answered by a
// simulated user or on demand, answers on AdSimScheduler's workers.
#include "platform/sim/ump_sim.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/android.h"
#include "platform/engine/device.h"
#include "platform/engine/device_profile.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/script.h"

namespace sim {
namespace {

using nlohmann::json;
namespace prefs = android::default_shared_preferences;

constexpr size_t kPurposeCount = 11;
// Longest '0'/'1' string accepted as a choice. CheckChoice's message spells out the same 24, so
// the two have to change together.
constexpr size_t kMaxPurposeChars = 24;

// One queued ump:: call. The parameters matter to Update; both form kinds are queued with default
// ones. HandleLocked moves the completion out, either into an answer or into the form that goes
// up.
struct Call {
  enum class Kind { Update, ConsentForm, PrivacyForm } kind;
  ump::RequestParameters parameters;
  ump::Completion done;
};

// State shared by the ump:: functions, the pump and the worker answers. A call waits in calls
// until PumpConsent takes it; a form's completion then waits in form_done until the user answers.
// The mutex is not recursive, so the ...Locked helpers expect it held and must not use the public
// getters, which lock it again.
struct State {
  std::mutex mutex;
  ConsentSimSettings settings;
  std::vector<Call> calls;
  std::vector<ConsentSimRecord> journal;
  std::optional<ump::RequestParameters> last_request;
  ump::ConsentStatus status = ump::ConsentStatus::Unknown;
  ump::PrivacyOptionsRequirementStatus privacy = ump::PrivacyOptionsRequirementStatus::Unknown;
  bool region_eea = false;
  ConsentFormKind form = ConsentFormKind::None;
  // May be empty while a form is up, if the caller passed no completion, so form is what tells
  // whether one is shown.
  ump::Completion form_done;
  double form_since = 0;
  // Set by ChooseConsent. It survives pumps without a form and so can answer a form shown later; a
  // second choice made before that replaces the first.
  std::optional<std::string> pending_choice;
  bool covering = false;  // the app's focus was taken by a form at the last pump
  double now = 0;         // unscaled time of the last pump
  uint64_t generation = 0;  // bumped by a reset: answers of an older process do nothing
};

State& S() {
  static State state;
  return state;
}

uint64_t Lane() {
  static const uint64_t lane = AdSimScheduler::Instance().NewLane();
  return lane;
}

// The switch has no default, so a compiler can warn about a status left out; the last return
// covers a value outside the enum.
const char* StatusName(ump::ConsentStatus status) {
  switch (status) {
    case ump::ConsentStatus::Unknown: return "unknown";
    case ump::ConsentStatus::NotRequired: return "not_required";
    case ump::ConsentStatus::Required: return "required";
    case ump::ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}

// Under the state's mutex.
void RecordLocked(State& s, std::string kind, std::string detail = {}) {
  // The stamp is the time of the current pump, so "update" and "updated" from one pump carry the
  // same time.
  s.journal.push_back({s.now, std::move(kind), std::move(detail)});
}

// Under the state's mutex. The completion runs on a worker after the latency.
void AnswerLocked(State& s, ump::Completion done, std::optional<ump::FormError> error) {
  // A call made without a completion is still handled and recorded; there is just nothing to post.
  if (!done) return;
  // The answer carries the generation it was posted under. Posted under 0 and followed by a reset
  // to 1, it finds a mismatch on the worker and does not run the completion.
  const uint64_t generation = s.generation;
  AdSimScheduler& scheduler = AdSimScheduler::Instance();
  scheduler.Post(scheduler.Now() + s.settings.latency, Lane(),
                 [generation, done = std::move(done), error = std::move(error)] {
                   {
                     // The lock covers the comparison alone. The completion runs after this scope,
                     // because it may call functions such as CanRequestAds that take the same
                     // mutex.
                     std::lock_guard lock(S().mutex);
                     if (S().generation != generation) return;
                   }
                   done(error);
                 });
}

// Under the state's mutex. The journal gets a copy of the message before the original moves into
// the error, so both show the same text. Status and region are left as they were.
void FailLocked(State& s, ump::Completion done, const char* kind, int code, std::string message) {
  RecordLocked(s, kind, message);
  AnswerLocked(s, std::move(done), ump::FormError{code, std::move(message)});
}

// Under the state's mutex: the form goes up; its completion waits for the user's answer.
void ShowFormLocked(State& s, ConsentFormKind kind, ump::Completion done, const char* event) {
  s.form = kind;
  s.form_done = std::move(done);
  s.form_since = s.now;
  RecordLocked(s, event);
}

// The debug region counts when this device's hashed id is in the request's list. An empty list
// gives false, and the device's own region stands.
bool DebugRegionApplies(const ump::RequestParameters& p, const std::string& device_id) {
  if (!p.debug_settings || p.debug_settings->geography == ump::DebugGeography::Disabled) return false;
  const auto& ids = p.debug_settings->test_device_hashed_ids;
  return std::find(ids.begin(), ids.end(), device_id) != ids.end();
}

// Main thread, under the state's mutex.
void HandleLocked(State& s, Call& call, const engine::Device& device) {
  switch (call.kind) {
    case Call::Kind::Update: {
      // Stored ahead of the failure checks, so LastConsentRequest and the journal show failed
      // requests as well.
      s.last_request = call.parameters;
      RecordLocked(s, "update", call.parameters.tag_for_under_age_of_consent ? "under_age" : "");
      // Both failures return before status, privacy and region change, so the result of an earlier
      // update stays in force. The simulated failure is tested first: offline with that mode set,
      // the code is 1, not 2.
      if (s.settings.fail == ConsentFailMode::Update)
        return FailLocked(s, std::move(call.done), "update_failed", 1, "Simulated consent information update failure.");
      if (device.reachability == engine::Reachability::NotReachable)
        return FailLocked(s, std::move(call.done), "update_failed", 2, "Error making request: no internet connection.");
      // A matching debug setting replaces the device's region in both directions: a device in the
      // EEA with another enabled geography counts as outside.
      bool eea = device.in_eea;
      if (DebugRegionApplies(call.parameters, s.settings.device_hashed_id))
        eea = call.parameters.debug_settings->geography == ump::DebugGeography::EEA;
      s.region_eea = eea;
      // The stored record survives a reset, so inside the EEA a later launch gets Obtained without
      // a form. Outside it the record has no influence and the status is NotRequired.
      const bool obtained = prefs::GetInt(kConsentObtainedKey, 0) == 1;
      s.status = !eea ? ump::ConsentStatus::NotRequired
                      : obtained ? ump::ConsentStatus::Obtained : ump::ConsentStatus::Required;
      s.privacy = eea ? ump::PrivacyOptionsRequirementStatus::Required : ump::PrivacyOptionsRequirementStatus::NotRequired;
      // Inside the region the key is left alone here; AnswerFormLocked writes it with the user's
      // choice.
      if (!eea) prefs::PutInt(kGdprAppliesKey, 0);
      RecordLocked(s, "updated", StatusName(s.status));
      AnswerLocked(s, std::move(call.done), std::nullopt);
      return;
    }
    case Call::Kind::ConsentForm:
      if (s.status == ump::ConsentStatus::Unknown)
        return FailLocked(s, std::move(call.done), "form_failed", 3, "Consent information has not been updated.");
      // Having nothing to ask is a success without a form. This comes before the simulated form
      // failure, which therefore shows only when a form is really required.
      if (s.status != ump::ConsentStatus::Required) {
        RecordLocked(s, "form_not_required", StatusName(s.status));
        AnswerLocked(s, std::move(call.done), std::nullopt);
        return;
      }
      if (s.settings.fail == ConsentFailMode::Form)
        return FailLocked(s, std::move(call.done), "form_failed", 4, "Simulated consent form failure.");
      if (s.form != ConsentFormKind::None)
        return FailLocked(s, std::move(call.done), "form_failed", 6, "A form is already shown.");
      return ShowFormLocked(s, ConsentFormKind::Consent, std::move(call.done), "form_shown");
    case Call::Kind::PrivacyForm:
      // Here the simulated failure comes first, so it shows even where no privacy form is
      // required. The consent status is not checked, which lets a user who has already answered
      // reopen the form.
      if (s.settings.fail == ConsentFailMode::PrivacyOptions)
        return FailLocked(s, std::move(call.done), "privacy_failed", 5, "Simulated privacy options form failure.");
      if (s.privacy != ump::PrivacyOptionsRequirementStatus::Required)
        return FailLocked(s, std::move(call.done), "privacy_failed", 7, "Privacy options form is not required.");
      if (s.form != ConsentFormKind::None)
        return FailLocked(s, std::move(call.done), "privacy_failed", 6, "A form is already shown.");
      return ShowFormLocked(s, ConsentFormKind::PrivacyOptions, std::move(call.done), "privacy_shown");
  }
}

// Main thread, under the state's mutex: the user's answer to the form that is up, if any yet.
void AnswerFormLocked(State& s) {
  if (s.form == ConsentFormKind::None) return;
  std::optional<std::string> choice;
  // An explicit choice goes before the simulated user's own and does not wait for think_seconds.
  // It is used up by this one form.
  if (s.pending_choice) {
    choice = std::move(s.pending_choice);
    s.pending_choice.reset();
  } else if (s.settings.choice && s.now - s.form_since >= s.settings.think_seconds - 1e-9) {
    choice = s.settings.choice;
  }
  if (!choice) return;
  const std::optional<std::string> purposes = PurposeConsentsOfChoice(*choice);
  if (!purposes) return;  // both sources are checked before they get here
  // The values and the status change now, while the completion follows after the latency. A
  // completion that reads the preferences finds the choice there, and CanRequestAds may turn true
  // before it runs.
  prefs::PutString(kPurposeConsentsKey, *purposes);
  prefs::PutInt(kGdprAppliesKey, s.region_eea ? 1 : 0);
  prefs::PutInt(kConsentObtainedKey, 1);
  s.status = ump::ConsentStatus::Obtained;
  s.form = ConsentFormKind::None;
  RecordLocked(s, "choice", *purposes);
  AnswerLocked(s, std::move(s.form_done), std::nullopt);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly.
  s.form_done = nullptr;
}

// Nothing is answered here, so a completion does not run inside the ump:: call that brought it.
void Queue(Call call) {
  std::lock_guard lock(S().mutex);
  S().calls.push_back(std::move(call));
}

// An empty result means valid. "wait" passes for settings but not for a script step, which has to
// be an actual answer.
std::string CheckChoice(const json& v, bool allow_wait) {
  if (v.is_string() && ((allow_wait && v == "wait") || PurposeConsentsOfChoice(v.get<std::string>()))) return "";
  return std::string("expected \"accept\", \"reject\"") + (allow_wait ? ", \"wait\"" : "") +
         " or a string of up to 24 '0'/'1' characters";
}

std::string CheckFail(const json& v) {
  return v.is_string() && ParseConsentFailMode(v.get<std::string>())
             ? ""
             : "expected one of \"none\", \"update\", \"form\", \"privacy_options\"";
}

}  // namespace

// "none" is a valid mode and gives a value; nullopt means unknown text. Callers that dereference
// the result rely on CheckFail having passed.
std::optional<ConsentFailMode> ParseConsentFailMode(std::string_view text) {
  if (text == "none") return ConsentFailMode::None;
  if (text == "update") return ConsentFailMode::Update;
  if (text == "form") return ConsentFailMode::Form;
  if (text == "privacy_options") return ConsentFailMode::PrivacyOptions;
  return std::nullopt;
}

std::optional<std::string> PurposeConsentsOfChoice(std::string_view choice) {
  if (choice == "accept") return std::string(kPurposeCount, '1');
  if (choice == "reject") return std::string(kPurposeCount, '0');
  // The empty string needs its own test, as all_of is true for an empty range. "0101" passes and
  // is returned unpadded.
  if (choice.empty() || choice.size() > kMaxPurposeChars) return std::nullopt;
  if (!std::all_of(choice.begin(), choice.end(), [](char c) { return c == '0' || c == '1'; })) return std::nullopt;
  return std::string(choice);
}

ConsentSimSettings ConsentSettingsNow() {
  std::lock_guard lock(S().mutex);
  return S().settings;
}

void SetConsentSimSettings(const ConsentSimSettings& settings) {
  std::lock_guard lock(S().mutex);
  S().settings = settings;
}

bool ChooseConsent(std::string_view choice) {
  if (!PurposeConsentsOfChoice(choice)) return false;
  std::lock_guard lock(S().mutex);
  S().pending_choice = std::string(choice);
  return true;
}

ConsentFormKind ShownConsentForm() {
  std::lock_guard lock(S().mutex);
  return S().form;
}

std::vector<ConsentSimRecord> ConsentJournal() {
  std::lock_guard lock(S().mutex);
  return S().journal;
}

int ConsentCount(std::string_view kind) {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(std::count_if(S().journal.begin(), S().journal.end(),
                                        [&](const ConsentSimRecord& r) { return r.kind == kind; }));
}

std::optional<ump::RequestParameters> LastConsentRequest() {
  std::lock_guard lock(S().mutex);
  return S().last_request;
}

// Calls are handled before the user's answer, so a form shown in this pump can be answered in it
// too, by a pending choice or a zero think_seconds. It then never counts as up and the focus stays
// as it was.
void PumpConsent(engine::Engine& engine) {
  State& s = S();
  bool up = false;
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    s.now = engine.GetTime().unscaled_time;
    std::vector<Call> calls;
    // Takes the whole batch in call order and leaves the queue empty for the calls of the next
    // pump.
    calls.swap(s.calls);
    for (Call& call : calls) HandleLocked(s, call, engine.GetDevice());
    AnswerFormLocked(s);
    up = s.form != ConsentFormKind::None;
    // Focus is set on a change alone, not on each frame a form stays up.
    changed = up != s.covering;
    s.covering = up;
  }
  // Outside the lock: the focus handlers may call back into the SDK.
  if (changed) engine.SetFocus(!up);
}

std::string CheckConsentSettings(const json& v) {
  if (!v.is_object()) return "expected an object of consent settings (\"choice\", \"think_seconds\", \"latency\", \"fail\")";
  // Stops at the first problem and puts the key in front, as in "fail: expected one of ...". An
  // unknown key is an error too.
  for (const auto& [key, value] : v.items()) {
    std::string problem;
    if (key == "choice") problem = CheckChoice(value, /*allow_wait=*/true);
    else if (key == "think_seconds") problem = ExpectNumberIn(value, 0, 600, "a duration in seconds, 0..600");
    else if (key == "latency") problem = ExpectNumberIn(value, 0, 600, "a latency in seconds, 0..600");
    else if (key == "fail") problem = CheckFail(value);
    else return "unknown consent setting \"" + key + "\" (\"choice\", \"think_seconds\", \"latency\", \"fail\")";
    if (!problem.empty()) return key + ": " + problem;
  }
  return "";
}

void ApplyConsentSettings(const json& v) {
  // One bad value rejects the whole object, so settings are not half applied. Keys that are absent
  // keep their value: {"latency": 0} changes nothing else.
  if (!CheckConsentSettings(v).empty()) return;
  std::lock_guard lock(S().mutex);
  ConsentSimSettings& s = S().settings;
  for (const auto& [key, value] : v.items()) {
    if (key == "choice") {
      // "wait" is stored as no choice, which leaves the form up until ChooseConsent.
      if (value == "wait") s.choice.reset();
      else s.choice = value.get<std::string>();
    } else if (key == "think_seconds") {
      s.think_seconds = value.get<double>();
    } else if (key == "latency") {
      s.latency = value.get<double>();
    } else if (key == "fail") {
      s.fail = *ParseConsentFailMode(value.get<std::string>());
    }
  }
}

void ApplyProfileConsentSettings(const engine::DeviceProfile& profile) {
  if (const auto it = profile.doc.find(kConsentProfileSection); it != profile.doc.end()) ApplyConsentSettings(*it);
}

void AddConsentProfileSection() { engine::AddDeviceProfileSection(kConsentProfileSection, CheckConsentSettings); }

void AddConsentScriptActions(ScriptActions& actions) {
  actions.Add(
      "consent", [](const json& step) { return CheckChoice(step["consent"], /*allow_wait=*/false); },
      [](engine::Engine&, const json& step) { ChooseConsent(step["consent"].get<std::string>()); });
  actions.Add(
      "consent_fail", [](const json& step) { return CheckFail(step["consent_fail"]); },
      [](engine::Engine&, const json& step) {
        // Affects calls still in the queue as well, since the mode is read when the pump handles
        // them.
        std::lock_guard lock(S().mutex);
        S().settings.fail = *ParseConsentFailMode(step["consent_fail"].get<std::string>());
      });
}

// Fields are reset one by one because State holds a mutex and cannot be assigned. Completions of
// queued calls and of a shown form are dropped without being called, and the raised generation
// silences answers already posted.
void ResetConsentSimulation() {
  std::lock_guard lock(S().mutex);
  State& s = S();
  const uint64_t generation = s.generation + 1;
  s.settings = ConsentSimSettings{};
  s.calls.clear();
  s.journal.clear();
  s.last_request.reset();
  s.status = ump::ConsentStatus::Unknown;
  s.privacy = ump::PrivacyOptionsRequirementStatus::Unknown;
  s.region_eea = false;
  s.form = ConsentFormKind::None;
  s.form_done = nullptr;
  s.form_since = 0;
  s.pending_choice.reset();
  s.covering = false;
  s.now = 0;
  s.generation = generation;
}

}  // namespace sim

namespace ump {

void RequestConsentInfoUpdate(const RequestParameters& parameters, Completion done) {
  sim::Queue({sim::Call::Kind::Update, parameters, std::move(done)});
}

// False while the status is Unknown or Required. It reads the status in memory, so consent stored
// by an earlier launch counts once an update has succeeded.
bool CanRequestAds() {
  std::lock_guard lock(sim::S().mutex);
  const ConsentStatus status = sim::S().status;
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

ConsentStatus GetConsentStatus() {
  std::lock_guard lock(sim::S().mutex);
  return sim::S().status;
}

PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() {
  std::lock_guard lock(sim::S().mutex);
  return sim::S().privacy;
}

// The status is examined at the pump and the queue keeps its order, so a call made right after an
// update in the same frame is judged by that update's result.
void LoadAndShowConsentFormIfRequired(Completion dismissed) {
  sim::Queue({sim::Call::Kind::ConsentForm, {}, std::move(dismissed)});
}

void ShowPrivacyOptionsForm(Completion dismissed) {
  sim::Queue({sim::Call::Kind::PrivacyForm, {}, std::move(dismissed)});
}

}  // namespace ump
