// Remote configuration from outside: the first byte picks what the rest is.
//   0: the "AdsSettings" text the package's hub reads into its settings record;
//   1: one fetched value, read as a boolean, a long and a double;
//   2: the remote server's file, fetched and activated through the stand-in, then every key read
//      back by type (and "AdsSettings" as the record).
// Nothing may crash or throw; refusals say why; accepted readings keep the documented contracts.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "monetization/hub/ads_remote_settings.h"
#include "platform/firebase.h"
#include "platform/sim/event_log.h"
#include "platform/sim/firebase_remote_sim.h"

namespace {

namespace rc = firebase::remote_config;
using monetization::AdsRemoteSettings;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A record read from any text writes out as text that reads back as the same record, whole.
void AdsSettingsText(const std::string& text) {
  std::string error;
  std::vector<std::string> kept;
  const AdsRemoteSettings settings = monetization::ParseAdsRemoteSettings(text, &error, &kept);
  if (!error.empty()) Check(settings == AdsRemoteSettings{});  // unusable text gives the defaults
  std::string again_error;
  std::vector<std::string> again_kept;
  const AdsRemoteSettings again = monetization::ParseAdsRemoteSettings(ToJson(settings), &again_error, &again_kept);
  Check(again_error.empty() && again_kept.empty() && again == settings);
}

bool IsLongText(const std::string& d) {
  const size_t digits = !d.empty() && d[0] == '-' ? 1 : 0;
  return d.size() > digits &&
         std::all_of(d.begin() + static_cast<std::ptrdiff_t>(digits), d.end(), [](unsigned char c) { return std::isdigit(c); });
}

void TypedReads(const rc::ConfigValue& value) {
  std::string error;
  const auto b = rc::AsBoolean(value, &error);
  Check(b.has_value() || !error.empty());

  error.clear();
  const auto l = rc::AsLong(value, &error);
  Check(l.has_value() || !error.empty());
  if (l && !value.data.empty()) Check(IsLongText(value.data));

  error.clear();
  const auto d = rc::AsDouble(value, &error);
  Check(d.has_value() || !error.empty());
  if (d) Check(std::isfinite(*d));
  // Every whole number is also a number, and close to the same one.
  if (l) Check(d.has_value() && std::fabs(*d - static_cast<double>(*l)) <= 1e-15 * std::fabs(*d) + 1e-9);
}

void ServerFile(const std::string& text) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("donut-fuzz-remote-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  sim::ResetFirebaseRemote();
  sim::SetRemoteTiming(sim::RemoteTiming{0, 0, 0, 0, 0});
  sim::SetRemoteServerFile(file);

  rc::TaskResult fetched;
  rc::FetchAsync(0, [&fetched](const rc::TaskResult& r) { fetched = r; });
  sim::WaitForFirebaseIdle();
  bool activated = false;
  rc::ActivateAsync([&activated](const rc::TaskResult&, bool a) { activated = a; });
  sim::WaitForFirebaseIdle();

  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const bool object = !doc.is_discarded() && doc.is_object();
  // Besides text that is no object, only a member nested too deep to keep is refused.
  const bool served = object && fetched.error.find("nested more than") == std::string::npos;
  Check(fetched.completed && served == fetched.error.empty() && activated == served);
  Check((rc::GetInfo().last_fetch_status == rc::LastFetchStatus::Success) == served);
  if (!served) return;

  std::vector<engine::ContentError> problems;
  sim::ValidateRemoteServerFile("remote/fuzz.json", doc, problems);
  for (const auto& [key, member] : doc.items()) {
    const rc::ConfigValue value = rc::GetValue(key);
    Check(value.source == rc::ValueSource::RemoteValue);
    if (member.is_string()) Check(value.data == member.get<std::string>());
    TypedReads(value);
  }
  if (doc.contains(AdsRemoteSettings::RemoteKey)) AdsSettingsText(rc::GetValue(AdsRemoteSettings::RemoteKey).data);
  // In a file the content check passes, a number reads back as that number and a boolean as itself.
  if (!problems.empty()) return;
  for (const auto& [key, member] : doc.items()) {
    const rc::ConfigValue value = rc::GetValue(key);
    if (member.is_boolean()) Check(rc::AsBoolean(value) == member.get<bool>());
    if (!member.is_number()) continue;
    const auto d = rc::AsDouble(value);
    const double want = member.get<double>();
    Check(d.has_value() && std::fabs(*d - want) <= 1e-12 * std::fabs(want));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: AdsSettingsText(payload); break;
    case 1: TypedReads(rc::ConfigValue{payload, rc::ValueSource::RemoteValue}); break;
    default: ServerFile(payload); break;
  }
  sim::EventLog::Instance().ClearMemory();  // the stand-in logs each fetch; keep memory flat
  return 0;
}
