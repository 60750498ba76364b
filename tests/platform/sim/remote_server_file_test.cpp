// The Remote Config stand-in's server file is outside input: a member nested deeper than the
// service keeps fails the whole fetch with the key named (writing it out as text would exhaust the
// service thread's stack), while shallower arrays and objects are still served as their text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/firebase.h"
#include "platform/sim/firebase_remote_sim.h"
#include "support/temp_dir.h"

namespace {

namespace rc = firebase::remote_config;

std::string Nested(char open, char close, const std::string& inner, int depth) {
  return std::string(static_cast<size_t>(depth), open) + inner + std::string(static_cast<size_t>(depth), close);
}

std::string DeepObject(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

class RemoteServerFileTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::ResetFirebaseRemote(); }

  // A fresh service whose server holds text; fetches and activates; the fetch's error.
  std::string FetchAndActivate(const std::string& text) {
    sim::ResetFirebaseRemote();
    sim::SetRemoteTiming(sim::RemoteTiming{0, 0, 0, 0, 0});
    sim::SetRemoteServerFile(dir_.Write("server.json", text));
    rc::TaskResult result;
    rc::FetchAsync(0, [&](const rc::TaskResult& r) { result = r; });
    sim::WaitForFirebaseIdle();
    rc::ActivateAsync([](const rc::TaskResult&, bool) {});
    sim::WaitForFirebaseIdle();
    EXPECT_TRUE(result.completed);
    return result.error;
  }

  testing_support::TempDir dir_;
};

TEST_F(RemoteServerFileTest, DeepMembersFailTheFetchAndShallowOnesAreServedAsText) {
  const struct {
    const char* label;
    std::string member;                 // the value of "v"; the file also has "lives": "3"
    std::optional<std::string> served;  // its text when served; nullopt: the fetch fails
  } cases[] = {
      {"deep array", Nested('[', ']', "", 100000), std::nullopt},
      {"deep object", DeepObject(100000), std::nullopt},
      {"one past the limit", Nested('[', ']', "", 65), std::nullopt},
      {"at the limit", Nested('[', ']', "7", 64), Nested('[', ']', "7", 64)},
      {"shallow object", R"({"k": [true, 2]})", R"({"k":[true,2]})"},
      {"plain number", "12.5", "12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string error = FetchAndActivate(R"({"lives": "3", "v": )" + c.member + "}");
    const rc::ConfigValue v = rc::GetValue("v");
    const rc::ConfigValue lives = rc::GetValue("lives");
    if (c.served) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(v.source, rc::ValueSource::RemoteValue);
      EXPECT_EQ(v.data, *c.served);
      EXPECT_EQ(lives.data, "3");
    } else {
      EXPECT_NE(error.find("\"v\""), std::string::npos) << error;
      EXPECT_NE(error.find("nested"), std::string::npos) << error;
      EXPECT_EQ(rc::GetInfo().last_fetch_status, rc::LastFetchStatus::Failure);
      // Nothing of a refused file is served, not even its good members.
      EXPECT_EQ(v.source, rc::ValueSource::StaticValue);
      EXPECT_EQ(lives.source, rc::ValueSource::StaticValue);
    }
  }
}

}  // namespace
