// JSON from outside whose only fault is a number too large for a double: every reader of files
// (device profiles, content, materials) refuses it with one message naming the file, as it does
// malformed text, and so does the donut-sim script parser; no exception escapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/content_loader.h"
#include "platform/engine/device_profile.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/sim/script.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

struct FileReader {
  const char* file;  // where the text is written, relative to the content folder
  // Reads it; true when accepted, else *error says why.
  std::function<bool(const std::filesystem::path& dir, std::string* error)> read;
};

// Valid JSON syntax, each with one number beyond a double's range.
const char* const kTexts[] = {
    R"({"screen": {"dpi": 1e400}})",
    R"({"device": {"battery_level": -1e400}})",
    R"([1.7976931348623159e308])",  // just past the largest double
    R"({"scenes": ["scenes/a.json"], "x": [0, 1E+99999]})",
    R"({"steps": [{"at": 2111111117777377777002004426464e77777777777777777777773777770020044}]})",
};

TEST(NumberOverflowTest, EveryFileReaderRefusesItWithTheFileNamed) {
  const FileReader readers[] = {
      {"profiles/big.json",
       [](const std::filesystem::path& dir, std::string* error) {
         return LoadDeviceProfile(dir, "big", error).has_value();
       }},
      {"build.json",
       [](const std::filesystem::path& dir, std::string* error) {
         ContentLoader loader(dir);
         return loader.Open(error);
       }},
      {"materials/big.json",
       [](const std::filesystem::path& dir, std::string* error) {
         MaterialLibrary library;
         library.SetContentRoot(dir);
         return !library.Get("materials/big", error)->IsError();
       }},
  };
  SetLogOptions({.to_stderr = false});  // the material library logs each failure too
  for (const FileReader& reader : readers) {
    for (const char* text : kTexts) {
      SCOPED_TRACE(std::string(reader.file) + ": " + text);
      testing_support::TempDir dir;
      dir.Write(reader.file, text);
      std::string error;
      EXPECT_FALSE(reader.read(dir.Path(), &error));
      EXPECT_NE(error.find(reader.file), std::string::npos) << error;
      EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
  SetLogOptions({});
}

// A double the field's float cannot hold would become infinity: refused with the key named.
TEST(NumberOverflowTest, ProfileFloatBeyondAFloatsRangeIsRefused) {
  const struct {
    const char* value;
    bool accepted;
  } cases[] = {{"1e300", false}, {"3.5e38", false}, {"3.4e38", true}, {"420", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<ContentError> errors =
        CheckDeviceProfile("profiles/p.json", nlohmann::json::parse(std::string(R"({"screen": {"dpi": )") + c.value + "}}"));
    EXPECT_EQ(errors.empty(), c.accepted);
    if (!errors.empty()) {
      EXPECT_NE(errors[0].ToString().find("screen.dpi"), std::string::npos) << errors[0].ToString();
    }
  }
}

TEST(NumberOverflowTest, ScriptParserRefusesItWithOneLine) {
  const sim::ScriptActions actions;
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(sim::ParseScript(text, actions, &error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
