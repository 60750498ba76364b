// The event log's line layout and clock, and the helper-library and Android stand-ins' settings.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/android.h"
#include "platform/maker_android.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"
#include "platform/sim/maker_android_sim.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.ClearMemory(); }
  void TearDown() override {
    log_.SetClock(nullptr);
    log_.Close();
    log_.ClearMemory();
  }
  sim::EventLog& log_ = sim::EventLog::Instance();
};

TEST_F(EventLogTest, LineIsTimeServiceThenTheFieldsInOrder) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "events.jsonl";
  ASSERT_TRUE(log_.Open(file, nullptr));
  log_.SetClock([] { return 2.5; });
  Json fields;
  fields["kind"] = "event";
  // zeta is added before alpha on purpose: ordered_json keeps insertion order, so a log that
  // sorted its keys would fail the comparison below.
  fields["zeta"] = 1;
  fields["alpha"] = Json::array({Json::array({"k", 0.5})});
  log_.Write("Svc", fields);
  log_.Close();
  ASSERT_TRUE(log_.Open(file, nullptr));  // a new launch appends
  log_.Write("Svc", Json{{"kind", "error"}});
  log_.Close();

  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, R"({"t":2.5,"service":"Svc","kind":"event","zeta":1,"alpha":[["k",0.5]]})");
  EXPECT_EQ(second, R"({"t":2.5,"service":"Svc","kind":"error"})");
  // Closing and reopening the file does not empty the in-memory list, so both writes are still
  // there.
  ASSERT_EQ(log_.Events().size(), 2u);
  EXPECT_EQ(log_.Events()[0].line.dump(), first);
}

TEST_F(EventLogTest, FindByServiceKindAndName) {
  log_.Write("A", Json{{"kind", "event"}, {"name", "x"}});
  log_.Write("A", Json{{"kind", "event"}, {"token", "abc123"}});
  log_.Write("A", Json{{"kind", "revenue"}});
  log_.Write("B", Json{{"kind", "event"}, {"name", "x"}});
  EXPECT_EQ(log_.Find("A", "event").size(), 2u);
  // Service A has two events, and the optional third argument narrows them to one: "x" matches
  // through the name field, "abc123" on the next line through the token field.
  EXPECT_EQ(log_.Find("A", "event", "x").size(), 1u);
  EXPECT_EQ(log_.Find("A", "event", "abc123").size(), 1u);
  EXPECT_EQ(log_.Find("A", "revenue").size(), 1u);
  EXPECT_EQ(log_.Find("B", "revenue").size(), 0u);
}

TEST_F(EventLogTest, OtherThreadsUseTheLatestMainThreadTime) {
  double now = 1.0;
  log_.SetClock([&now] { return now; });
  now = 3.0;
  log_.SampleClock();
  now = 7.0;  // not sampled yet: a writer on another thread must not read the clock
  // Joining at once fixes the order of the two events. The worker's line carries the sampled 3.0,
  // while the main thread's own write reads the clock afresh and gets 7.0.
  std::thread([this] { log_.Write("S", Json{{"kind", "off"}}); }).join();
  log_.Write("S", Json{{"kind", "main"}});
  const auto events = log_.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].line["t"], 3.0);
  EXPECT_EQ(events[1].line["t"], 7.0);
}

TEST(MakerAndroidSim, AdvertisingIdIsASettingEmptyWhenAbsent) {
  sim::SetAdvertisingId("");
  EXPECT_EQ(maker::DeviceInfo::getAdvertisingId(), "");
  sim::SetAdvertisingId("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(maker::DeviceInfo::getAdvertisingId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  sim::SetAdvertisingId("");
}

TEST(AndroidSim, ToastsAreRecordedInOrder) {
  sim::ClearToasts();
  android::ShowToast("No Internet Connection!", false);
  android::ShowToast("Not Connected!", true);
  const auto toasts = sim::ShownToasts();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].text, "No Internet Connection!");
  EXPECT_FALSE(toasts[0].long_duration);
  EXPECT_EQ(toasts[1].text, "Not Connected!");
  EXPECT_TRUE(toasts[1].long_duration);
  sim::ClearToasts();
}

}  // namespace
