// Device profiles: values land in Device and Screen, absent keys keep what was there, every kind of
// bad value names the file and the key, an unknown profile name lists the real ones, the content
// check reports bad profiles, and the profiles shipped with the game all pass.
#include "platform/engine/device_profile.h"

#include <gtest/gtest.h>

#include "platform/engine/content_loader.h"
#include "platform/engine/device.h"
#include "platform/sim/stand_ins.h"  // the stand-ins' sections of the shipped profiles
#include "platform/engine/engine.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using nlohmann::json;

// The profile gives only some keys, and values set on the targets beforehand show which ones
// applying it leaves alone.
TEST(DeviceProfileTest, AppliesNamedValuesAndKeepsTheRest) {
  testing_support::TempDir dir;
  dir.Write("profiles/small.json", R"({
    "description": "a small phone",
    "device": {"system_memory_mb": 1024, "battery_level": 0.1, "battery_status": "Charging",
               "reachability": "NotReachable", "in_eea": true, "quality_levels": ["Low", "High"],
               "quality_level": 1, "model": "Tiny"},
    "screen": {"width": 720, "height": 1280, "dpi": 320.5}})");
  std::string error;
  auto profile = LoadDeviceProfile(dir.Path(), "small", &error);
  ASSERT_TRUE(profile) << error;
  // The file is kept relative to the content folder, in the same form that error messages use.
  EXPECT_EQ(profile->file, "profiles/small.json");

  Device device;
  device.system_language = "Dutch";  // not in the profile: stays
  Screen screen;
  // Set before applying, since a value set afterwards would prove nothing about keys the profile
  // leaves out.
  screen.refresh_rate = 90;
  ApplyDeviceProfile(*profile, device, screen);
  EXPECT_EQ(device.system_memory_mb, 1024);
  EXPECT_FLOAT_EQ(device.battery_level, 0.1f);
  EXPECT_EQ(device.battery_status, BatteryStatus::Charging);
  EXPECT_EQ(device.reachability, Reachability::NotReachable);
  EXPECT_TRUE(device.in_eea);
  // The profile's list replaces the device's list instead of adding to it. The quality_level of 1
  // then indexes this two-entry list.
  EXPECT_EQ(device.quality_levels, (std::vector<std::string>{"Low", "High"}));
  EXPECT_EQ(device.quality_level, 1);
  EXPECT_EQ(device.model, "Tiny");
  EXPECT_EQ(device.system_language, "Dutch");
  EXPECT_EQ(screen.width, 720);
  EXPECT_EQ(screen.height, 1280);
  EXPECT_FLOAT_EQ(screen.dpi, 320.5f);
  EXPECT_EQ(screen.refresh_rate, 90);
}

TEST(DeviceProfileTest, ProblemsNameTheFileAndTheKey) {
  // The key is a dotted path from the top of the document. A section of the wrong kind is reported
  // under the section's name alone, as with "screen".
  struct Case {
    const char* doc;
    const char* key;
    const char* message_part;
  };
  // Each document has exactly one fault, so exactly one error is expected. Enum values must be
  // given by name, which is why the number 2 fails for reachability, and the message lists the
  // accepted names.
  const Case cases[] = {
      {R"({"device": {"system_memory_mb": "lots"}})", "device.system_memory_mb", "whole number"},
      {R"({"device": {"system_memory_mb": 0}})", "device.system_memory_mb", "from 1"},
      {R"({"device": {"battery_level": 1.5}})", "device.battery_level", "from 0 to 1"},
      {R"({"device": {"battery_status": "Dead"}})", "device.battery_status", "Discharging"},
      {R"({"device": {"reachability": 2}})", "device.reachability", "NotReachable"},
      {R"({"device": {"in_eea": "yes"}})", "device.in_eea", "true or false"},
      {R"({"device": {"quality_level": 9}})", "device.quality_level", "from 0 to 5"},
      {R"({"device": {"quality_levels": []}})", "device.quality_levels", "not empty"},
      {R"({"device": {"memory": 1024}})", "device.memory", "unknown key"},
      {R"({"screen": {"width": 720.5}})", "screen.width", "whole number"},
      {R"({"screen": {"dpi": 0}})", "screen.dpi", "above 0"},
      {R"({"screen": {"depth": 1}})", "screen.depth", "unknown key"},
      {R"({"screen": [720, 1280]})", "screen", "object"},
      {R"({"display": {}})", "display", "unknown key"},
      {R"({"description": 3})", "description", "string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // Works on parsed JSON and reads no file. The path passed in serves only to label the errors.
    const auto errors = CheckDeviceProfile("profiles/bad.json", json::parse(c.doc));
    // Must stop here on a mismatch, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "profiles/bad.json");
    EXPECT_EQ(errors[0].field, c.key);
    EXPECT_NE(errors[0].message.find(c.message_part), std::string::npos) << errors[0].message;
  }
  // A document that is not an object gives one error for the whole, not one for each missing
  // section.
  EXPECT_EQ(CheckDeviceProfile("profiles/bad.json", json::parse("[1]")).size(), 1u);
  EXPECT_TRUE(CheckDeviceProfile("profiles/empty.json", json::object()).empty()) << "every key is optional";
}

TEST(DeviceProfileTest, LoadReportsMissingNamesBadJsonAndBadValues) {
  testing_support::TempDir dir;
  // Two faults in different sections. Both must appear in the one error string, so loading does
  // not stop at the first.
  dir.Write("profiles/phone.json", R"({"device": {"in_eea": "no"}, "screen": {"width": -1}})");
  dir.Write("profiles/broken.json", R"({"device": )");
  dir.Write("profiles/notes.txt", "not a profile");
  std::string error;

  EXPECT_FALSE(LoadDeviceProfile(dir.Path(), "watch", &error));
  EXPECT_NE(error.find("no device profile \"watch\""), std::string::npos) << error;
  // The names come in alphabetical order without their extension. The closing bracket right after
  // "phone" shows that notes.txt is not offered.
  EXPECT_NE(error.find("available: broken, phone)"), std::string::npos) << error;
  EXPECT_FALSE(LoadDeviceProfile(dir.Path(), "../phone", &error)) << "a name, not a path";

  EXPECT_FALSE(LoadDeviceProfile(dir.Path(), "broken", &error));
  EXPECT_NE(error.find("profiles/broken.json: not valid JSON"), std::string::npos) << error;

  EXPECT_FALSE(LoadDeviceProfile(dir.Path(), "phone", &error));
  EXPECT_NE(error.find("profiles/phone.json: device.in_eea"), std::string::npos) << error;
  EXPECT_NE(error.find("profiles/phone.json: screen.width"), std::string::npos) << error;

  // This folder has no profiles directory at all, which must read as an empty list and not as a
  // failure of its own.
  testing_support::TempDir empty;
  EXPECT_FALSE(LoadDeviceProfile(empty.Path(), "default", &error));
  EXPECT_NE(error.find("(there are none)"), std::string::npos) << error;
}

TEST(DeviceProfileTest, ContentCheckReportsBadProfiles) {
  testing_support::TempDir dir;
  // The build file and the scene are valid, so the only problem left to report is the bad profile.
  dir.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  dir.Write("scenes/a.json", R"({"objects": []})");
  dir.Write("profiles/good.json", R"({"device": {"system_memory_mb": 2048}})");
  dir.Write("profiles/bad.json", R"({"device": {"system_memory_mb": 2048.5}})");
  ContentLoader loader(dir.Path());
  // Without this call the values inside profiles would go unchecked. It has to come before
  // CheckAll, which runs the validators it has been given.
  AddDeviceProfileValidator(loader);
  const auto problems = loader.CheckAll();
  ASSERT_EQ(problems.size(), 1u);
  // 2048.5 is refused, not rounded. The whole string is compared here, which pins the order of
  // file, key and message.
  EXPECT_EQ(problems[0].ToString(), "profiles/bad.json: device.system_memory_mb: expected a whole number");
}

// The shipped profiles load and describe the devices they are named after.
TEST(DeviceProfileTest, ShippedProfiles) {
  // Has to run before any shipped profile is loaded, since a section nobody registered is an
  // unknown key and fails the load. It takes no target, so the sections apply to later loads as
  // well.
  sim::AddStandInProfileSections();  // the shipped profiles also say how the simulated services behave
  // The source folder is fixed at build time, so the test finds the content from any working
  // directory.
  const std::filesystem::path content = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  struct Case {
    const char* name;
    int memory_mb;
    int width, height;
    bool in_eea;
    Reachability reachability;
  };
  // Among the values checked, eea_offline differs from default only in in_eea and reachability, so
  // it varies those two conditions on an otherwise equal device.
  const Case cases[] = {
      {"default", 4096, 1080, 1920, false, Reachability::ViaLocalAreaNetwork},
      {"low_end", 1024, 720, 1280, false, Reachability::ViaCarrierDataNetwork},
      {"eea_offline", 4096, 1080, 1920, true, Reachability::NotReachable},
      {"tablet", 8192, 1536, 2048, false, Reachability::ViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto profile = LoadDeviceProfile(content, c.name, &error);
    ASSERT_TRUE(profile) << error;
    // New for each profile, so a value missing from one cannot be hidden by what the previous one
    // set.
    Device device;
    Screen screen;
    ApplyDeviceProfile(*profile, device, screen);
    EXPECT_EQ(device.system_memory_mb, c.memory_mb);
    EXPECT_EQ(screen.width, c.width);
    EXPECT_EQ(screen.height, c.height);
    EXPECT_EQ(device.in_eea, c.in_eea);
    EXPECT_EQ(device.reachability, c.reachability);
  }
  Device low;
  Screen screen;
  // Dereferenced without a check because the loop above ends the test if low_end fails to load.
  // Passing null means no error text is wanted.
  ApplyDeviceProfile(*LoadDeviceProfile(content, "low_end", nullptr), low, screen);
  // Together with the next check this keeps the level above 0 and at most 0.15: nearly empty, but
  // still running.
  EXPECT_LE(low.battery_level, 0.15f);
  EXPECT_GT(low.battery_level, 0.0f);
  EXPECT_EQ(low.battery_status, BatteryStatus::Discharging);
}

}  // namespace
}  // namespace engine
