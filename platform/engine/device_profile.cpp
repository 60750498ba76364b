// Reading device profiles: one table of keys drives the checks and the application alike, so a
// key cannot be accepted by the check and then ignored (or the reverse).
#include "platform/engine/device_profile.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/engine/content_loader.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"  // Screen

namespace engine {
namespace {

using nlohmann::json;

// Each reader writes its field only when the value is good, and otherwise says what is wrong.
using Reader = std::string (*)(const json& value, Device& device, Screen& screen);

// One row of the table: where the value sits in the document and how to read it. The readers are
// lambdas without captures, which is what lets them convert to a plain function pointer.
struct Key {
  const char* section;
  const char* name;
  Reader read;
};

std::string ReadString(const json& v, std::string& out) {
  if (!v.is_string()) return "expected a string";
  out = v.get<std::string>();
  return "";
}

std::string ReadBool(const json& v, bool& out) {
  if (!v.is_boolean()) return "expected true or false";
  out = v.get<bool>();
  return "";
}

// The bounds are compared in 64 bits before the value is narrowed, so lo and hi must themselves
// fit an int for the cast to keep the value. A number written as 60.0 is parsed as floating point
// and is refused.
std::string ReadInt(const json& v, int& out, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) return "expected a whole number";
  // An unsigned value above INT64_MAX would wrap when read as signed: 18446744073709551615 would
  // become -1, which target_frame_rate accepts. Pinned to INT64_MAX, it fails the upper bound
  // instead.
  const int64_t x = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>();
  if (x < lo || x > hi) return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  out = static_cast<int>(x);
  return "";
}

// A double beyond a float's range would land as infinity.
std::string ReadPositiveFloat(const json& v, float& out) {
  // The comparison is made on the double, before the value is converted to float, so a number such
  // as 1e39 is refused here rather than stored.
  if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > std::numeric_limits<float>::max())
    return "expected a number above 0 (and below 3.4e38)";
  out = v.get<float>();
  return "";
}

// Matches the exact spelling, case included. The list of names grows as the candidates fail, so it
// is complete by the time the message needs it. A value that is not a string matches nothing and
// gets the same message; is_string is tested first because get<std::string> throws on other types.
template <class E>
std::string ReadEnum(const json& v, E& out, std::initializer_list<std::pair<const char*, E>> names) {
  std::string list;
  for (const auto& [name, value] : names) {
    if (v.is_string() && v.get<std::string>() == name) {
      out = value;
      return "";
    }
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return "expected one of " + list;
}

constexpr int kMaxPixels = 16384;

// In reading order: quality_levels comes before quality_level, which is checked against it.
const Key kKeys[] = {
    {"device", "app_version", [](const json& v, Device& d, Screen&) { return ReadString(v, d.app_version); }},
    {"device", "app_identifier", [](const json& v, Device& d, Screen&) { return ReadString(v, d.app_identifier); }},
    {"device", "system_language", [](const json& v, Device& d, Screen&) { return ReadString(v, d.system_language); }},
    {"device", "reachability",
     [](const json& v, Device& d, Screen&) {
       return ReadEnum(v, d.reachability,
                       {{"NotReachable", Reachability::NotReachable},
                        {"ViaCarrierDataNetwork", Reachability::ViaCarrierDataNetwork},
                        {"ViaLocalAreaNetwork", Reachability::ViaLocalAreaNetwork}});
     }},
    {"device", "target_frame_rate",
     [](const json& v, Device& d, Screen&) { return ReadInt(v, d.target_frame_rate, -1, 1000); }},
    {"device", "sleep_timeout", [](const json& v, Device& d, Screen&) { return ReadInt(v, d.sleep_timeout, -2, 86400); }},
    {"device", "model", [](const json& v, Device& d, Screen&) { return ReadString(v, d.model); }},
    {"device", "system_memory_mb",
     [](const json& v, Device& d, Screen&) { return ReadInt(v, d.system_memory_mb, 1, 1 << 24); }},
    {"device", "battery_level",
     [](const json& v, Device& d, Screen&) -> std::string {
       if (!v.is_number()) return "expected a number";
       const double x = v.get<double>();
       // Only exactly -1 is let through below zero: -0.5 is refused, while 0 and 1 are both
       // accepted.
       if (x != -1.0 && !(x >= 0.0 && x <= 1.0)) return "expected a level from 0 to 1, or -1 when unknown";
       d.battery_level = static_cast<float>(x);
       return "";
     }},
    {"device", "battery_status",
     [](const json& v, Device& d, Screen&) {
       return ReadEnum(v, d.battery_status,
                       {{"Unknown", BatteryStatus::Unknown},
                        {"Charging", BatteryStatus::Charging},
                        {"Discharging", BatteryStatus::Discharging},
                        {"NotCharging", BatteryStatus::NotCharging},
                        {"Full", BatteryStatus::Full}});
     }},
    {"device", "supports_image_effects",
     [](const json& v, Device& d, Screen&) { return ReadBool(v, d.supports_image_effects); }},
    {"device", "quality_levels",
     [](const json& v, Device& d, Screen&) -> std::string {
       // An empty list is refused because there would be no valid index into it: the clamp below
       // would give -1, and quality_level would be checked against a range from 0 to -1.
       if (!v.is_array() || v.empty() || !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); }))
         return "expected a list of level names, not empty";
       d.quality_levels = v.get<std::vector<std::string>>();
       // Keeps the index inside the new list when the profile gives no quality_level of its own.
       // With the default level 3 and a list of two names, the level becomes 1.
       d.quality_level = std::min(d.quality_level, static_cast<int>(d.quality_levels.size()) - 1);
       return "";
     }},
    {"device", "quality_level",
     [](const json& v, Device& d, Screen&) {
       // The upper bound comes from the list the device holds at this moment. After a profile's
       // list of three names the range is 0 to 2; with no list in the profile, a default Device's
       // six names give 0 to 5.
       return ReadInt(v, d.quality_level, 0, static_cast<int64_t>(d.quality_levels.size()) - 1);
     }},
    {"device", "in_eea", [](const json& v, Device& d, Screen&) { return ReadBool(v, d.in_eea); }},
    {"screen", "width", [](const json& v, Device&, Screen& s) { return ReadInt(v, s.width, 1, kMaxPixels); }},
    {"screen", "height", [](const json& v, Device&, Screen& s) { return ReadInt(v, s.height, 1, kMaxPixels); }},
    {"screen", "refresh_rate", [](const json& v, Device&, Screen& s) { return ReadInt(v, s.refresh_rate, 1, 1000); }},
    {"screen", "dpi", [](const json& v, Device&, Screen& s) { return ReadPositiveFloat(v, s.dpi); }},
};

using SectionCheck = std::function<std::string(const json&)>;

// The map is a function-local static, so it is built on the first call. A section can thus be
// added during another file's static initialisation without depending on the order in which files
// are initialised.
std::map<std::string, SectionCheck, std::less<>>& ExtraSections() {
  static std::map<std::string, SectionCheck, std::less<>> sections;
  return sections;
}

std::string SectionList() {
  std::string list = "\"description\", \"device\", \"screen\"";
  for (const auto& [name, check] : ExtraSections()) list += ", \"" + name + "\"";
  return list;
}

// The fields of Key are C strings, but comparing them with a string_view compares the text, not
// the pointers.
bool IsKnown(std::string_view section, std::string_view name) {
  return std::any_of(std::begin(kKeys), std::end(kKeys),
                     [&](const Key& k) { return k.section == section && k.name == name; });
}

// The one pass behind both the check and the application.
void ReadProfile(const std::string& file, const json& doc, Device& device, Screen& screen,
                 std::vector<ContentError>* errors) {
  // With a null error list, problems are dropped and reading carries on. The object path stays
  // empty, as a profile has no objects; the key is given as "section.name".
  auto fail = [&](const std::string& key, const std::string& message) {
    if (errors) errors->push_back({file, "", key, message});
  };
  if (!doc.is_object()) {
    fail("", "a device profile is an object with \"device\" and \"screen\" sections");
    return;
  }
  // This loop walks the document to find what the table does not know; the one below walks the
  // table to read values. Both are needed: a misspelt key would never be met by going through the
  // table alone.
  for (const auto& [key, value] : doc.items()) {
    if (key == "description") {
      if (!value.is_string()) fail(key, "expected a string");
    } else if (key == "device" || key == "screen") {
      if (!value.is_object()) {
        fail(key, "expected an object");
        continue;
      }
      for (const auto& [name, v] : value.items())
        if (!IsKnown(key, name)) fail(key + "." + name, "unknown key");
    } else if (const auto extra = ExtraSections().find(key); extra != ExtraSections().end()) {
      // The check receives the section's whole value, whatever its JSON type, and returns an empty
      // string when it is good. The built-in names are matched first, so a check added under
      // "device" is not called.
      if (std::string problem = extra->second(value); !problem.empty()) fail(key, problem);
    } else {
      fail(key, "unknown key (a profile has " + SectionList() + ")");
    }
  }
  // Reading follows the table because a parsed object lists its keys in sorted order, which puts
  // quality_level ahead of quality_levels and would check the level against the old list.
  for (const Key& k : kKeys) {
    const auto section = doc.find(k.section);
    // A section of the wrong type was reported above, and a missing section or key is no error:
    // the field keeps the value it had.
    if (section == doc.end() || !section->is_object()) continue;
    const auto value = section->find(k.name);
    if (value == section->end()) continue;
    // A bad value does not stop the loop, so one check reports the problems of all the keys
    // together.
    if (std::string problem = k.read(*value, device, screen); !problem.empty())
      fail(std::string(k.section) + "." + k.name, problem);
  }
}

}  // namespace

// Dots and slashes are not allowed, so a name joined to a folder and an extension stays one file
// in that folder: "small-phone" passes, "../game" and the empty name do not.
bool IsContentFileName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Checking really reads the profile, into a default Device and Screen that are then thrown away,
// so no device in use changes.
std::vector<ContentError> CheckDeviceProfile(const std::string& file, const json& doc) {
  std::vector<ContentError> errors;
  Device scratch_device;
  Screen scratch_screen;
  ReadProfile(file, doc, scratch_device, scratch_screen, &errors);
  return errors;
}

// Adding a section under a name already added replaces its check. It must be added before a
// profile with that section is checked, or the section is reported as an unknown key.
void AddDeviceProfileSection(const std::string& section, SectionCheck check) {
  ExtraSections()[section] = std::move(check);
}

std::vector<std::string> DeviceProfileNames(const std::filesystem::path& content_dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code form, a missing folder gives an empty range instead of an exception, so
  // the result is an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(content_dir / "profiles", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting keeps the list the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// Hands out a profile only after it has been found, parsed and checked without errors. Any failure
// returns nullopt, with the reason in error unless that is null.
std::optional<DeviceProfile> LoadDeviceProfile(const std::filesystem::path& content_dir, std::string_view name,
                                               std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<DeviceProfile> {
    if (error) *error = message;
    return std::nullopt;
  };
  // The folder is listed only for the message: a launch that names a profile there just opens it.
  std::error_code ec;
  // The name is tested first, and the short circuit means a refused name is never joined to a
  // path.
  if (!IsContentFileName(name) ||
      !std::filesystem::is_regular_file(content_dir / "profiles" / (std::string(name) + ".json"), ec)) {
    const auto names = DeviceProfileNames(content_dir);
    std::string available;
    for (const auto& n : names) available += (available.empty() ? "" : ", ") + n;
    return fail("no device profile \"" + std::string(name) + "\" in " + (content_dir / "profiles").string() +
                (available.empty() ? " (there are none)" : " (available: " + available + ")"));
  }
  DeviceProfile profile;
  profile.name = std::string(name);
  profile.file = "profiles/" + profile.name + ".json";
  std::ifstream in(content_dir / profile.file, std::ios::binary);
  if (!in) return fail(profile.file + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  try {
    profile.doc = json::parse(text.str());
  } catch (const json::exception& e) {  // parse_error, and out_of_range for a number too large (1e400)
    return fail(profile.file + ": not valid JSON: " + e.what());
  }
  const auto errors = CheckDeviceProfile(profile.file, profile.doc);
  if (!errors.empty()) {
    std::string message;
    for (const auto& e : errors) message += (message.empty() ? "" : "; ") + e.ToString();
    return fail(message);
  }
  return profile;
}

// Runs the same pass with nowhere to report, so a value that fails its reader leaves its field
// alone. Keys the profile lacks keep what the device already holds, so a second profile is laid
// over the first rather than starting from defaults.
void ApplyDeviceProfile(const DeviceProfile& profile, Device& device, Screen& screen) {
  ReadProfile(profile.file, profile.doc, device, screen, nullptr);
}

void AddDeviceProfileValidator(ContentLoader& loader) {
  loader.AddValidator("profiles/", [](const std::filesystem::path& relative, const json& doc,
                                      std::vector<ContentError>& errors) {
    // generic_string writes the path with forward slashes on every platform, in the same form
    // LoadDeviceProfile uses for its file names.
    for (ContentError& e : CheckDeviceProfile(relative.generic_string(), doc)) errors.push_back(std::move(e));
  });
}

}  // namespace engine
