// Device profiles: content/profiles/NAME.json is the phone a run pretends to be, read into the
// engine's Device and Screen before the first scene loads: {"description": "...", "device": {...},
// "screen": {...}}, the keys being Device's and Screen's field names (enums by enumerator name).
// Every key is optional; an unknown key or a wrong type is an error naming the file and the key.
// The layers above may add sections of their own (the ad stand-ins' "ads"), which they check and read.
#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_codec.h"  // ContentError

namespace engine {

class ContentLoader;
struct Device;
struct Screen;

struct DeviceProfile {
  std::string name;
  std::string file;  // relative to the content folder, for messages: "profiles/NAME.json"
  nlohmann::json doc;
};

// Every problem of one profile document; empty when it may be applied.
std::vector<ContentError> CheckDeviceProfile(const std::string& file, const nlohmann::json& doc);

// Reads and checks content_dir/profiles/NAME.json. A missing name is reported with the names
// that do exist; bad values with the file and key.
std::optional<DeviceProfile> LoadDeviceProfile(const std::filesystem::path& content_dir, std::string_view name,
                                               std::string* error);

// Sets what the profile names and leaves every other field as it is. The profile must have passed
// its checks (as LoadDeviceProfile's result has); values that would not are skipped.
void ApplyDeviceProfile(const DeviceProfile& profile, Device& device, Screen& screen);

// Whether a name given on the command line (--profile, --remote) can only mean a NAME.json file
// in its content folder: letters, digits, '_' and '-', so no path separator or "..".
bool IsContentFileName(std::string_view name);

// The profile names under content_dir/profiles, sorted.
std::vector<std::string> DeviceProfileNames(const std::filesystem::path& content_dir);

// Accepts a further top-level section in profiles; check says what is wrong with its value (empty
// when good). Adding a section again replaces its check.
void AddDeviceProfileSection(const std::string& section, std::function<std::string(const nlohmann::json&)> check);

// Makes the content check report bad profiles.
void AddDeviceProfileValidator(ContentLoader& loader);

}  // namespace engine
