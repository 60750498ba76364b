// The Remote Config stand-in as the package meets it: typed readings of value texts, completions on
// the service's own thread, the throttle window, the cached fetch, the content check of server files,
// and donut-sim's choice of server and its fetch script step.
#include <gtest/gtest.h>

#include <thread>

#include "platform/firebase.h"
#include "platform/sim/firebase_remote_sim.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace {

namespace rc = firebase::remote_config;

class RemoteSim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetFirebaseRemote();
    sim::SetRemoteTiming(sim::RemoteTiming{0, 0, 0, 0, 0});
    sim::SetRemoteServerFile(dir_.Path() / "server.json");
    dir_.Write("server.json", R"({"lives": "9", "on": true, "ratio": 0.25})");
  }
  // A reset finishes pending calls by running their completions. The test body's locals are gone
  // by this point, so a test must wait or reset before it returns if its completions capture them.
  void TearDown() override { sim::ResetFirebaseRemote(); }

  // Fetches and waits; the completion's result.
  static rc::TaskResult FetchNow(uint64_t cache_expiration = 0) {
    rc::TaskResult result;
    rc::FetchAsync(cache_expiration, [&](const rc::TaskResult& r) { result = r; });
    // The completion writes to the local above from the service's thread; returning earlier would
    // read it too soon and leave the completion a dangling reference.
    sim::WaitForFirebaseIdle();
    return result;
  }
  // Puts the last fetched values in force. If no fetch has succeeded, reads go on giving the
  // default or static value.
  static void ActivateNow() {
    rc::ActivateAsync([](const rc::TaskResult&, bool) {});
    sim::WaitForFirebaseIdle();
  }

  testing_support::TempDir dir_;
};

TEST(RemoteValueReading, TextsReadAsTheirTypeOrSayWhyNot) {
  const struct {
    const char* text;
    // Letter case is ignored and words such as off are accepted, but numbers other than 1 and 0
    // are not booleans. An empty optional means the reading is refused.
    std::optional<bool> boolean;
    // The whole text has to be an integer in range: 9223372036854775808 is one more than the
    // largest int64_t, and 2.5 is refused rather than cut to 2.
    std::optional<int64_t> integer;
    // The same 9223372036854775808 is 2 to the power 63, which a double holds exactly. 1e999 is
    // beyond a double's range and is refused, as are nan, a leading blank and trailing letters.
    std::optional<double> number;
  } cases[] = {
      {"", false, 0, 0.0},  // the static value reads as zero everywhere
      {"1", true, 1, 1.0},
      {"0", false, 0, 0.0},
      {"TRUE", true, std::nullopt, std::nullopt},
      {"off", false, std::nullopt, std::nullopt},
      {"-42", std::nullopt, -42, -42.0},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
      {"2.5", std::nullopt, std::nullopt, 2.5},
      {"12abc", std::nullopt, std::nullopt, std::nullopt},
      {" 7", std::nullopt, std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // The source is RemoteValue in every row, even for the empty text, so the zero readings there
    // come from the text and not from the source.
    const rc::ConfigValue v{c.text, rc::ValueSource::RemoteValue};
    std::string eb, ei, ed;
    EXPECT_EQ(rc::AsBoolean(v, &eb), c.boolean);
    EXPECT_EQ(rc::AsLong(v, &ei), c.integer);
    EXPECT_EQ(rc::AsDouble(v, &ed), c.number);
    // An error text is set exactly when no value comes back, so a caller may test either one.
    EXPECT_EQ(eb.empty(), c.boolean.has_value());
    EXPECT_EQ(ei.empty(), c.integer.has_value());
    EXPECT_EQ(ed.empty(), c.number.has_value());
  }
}

TEST_F(RemoteSim, CompletionsRunOnTheServicesThreadAndValuesKeepTheirSource) {
  std::thread::id fetch_thread, check_thread;
  // Defaults keep no type once stored: 1.5 and true are read back below as the texts 1.5 and true.
  rc::SetDefaultsAsync({{"lives", int64_t{3}}, {"speed", 1.5}, {"name", std::string("Ann")}, {"sound", true}},
                       [](const rc::TaskResult&) {});
  firebase::CheckAndFixDependenciesAsync([&](firebase::DependencyStatus) { check_thread = std::this_thread::get_id(); });
  rc::FetchAsync(0, [&](const rc::TaskResult&) { fetch_thread = std::this_thread::get_id(); });
  sim::WaitForFirebaseIdle();
  // A default-constructed id stands for no thread. Without this check the next line would also
  // pass if the completion had never run.
  EXPECT_NE(fetch_thread, std::thread::id{});
  EXPECT_NE(fetch_thread, std::this_thread::get_id());
  EXPECT_NE(check_thread, std::this_thread::get_id());

  // The fetch has already brought lives as 9, yet the default 3 answers until activation.
  // Afterwards name still comes from the defaults, because the server file has no such key.
  const struct {
    const char* key;
    const char* data;
    rc::ValueSource source;
  } before[] = {{"lives", "3", rc::ValueSource::DefaultValue},
                {"speed", "1.5", rc::ValueSource::DefaultValue},
                {"sound", "true", rc::ValueSource::DefaultValue},
                {"on", "", rc::ValueSource::StaticValue}},
    after[] = {{"lives", "9", rc::ValueSource::RemoteValue},
               {"name", "Ann", rc::ValueSource::DefaultValue},
               {"on", "true", rc::ValueSource::RemoteValue},
               {"ratio", "0.25", rc::ValueSource::RemoteValue},
               {"nowhere", "", rc::ValueSource::StaticValue}};
  for (const auto& c : before) {
    SCOPED_TRACE(std::string("fetched, not active: ") + c.key);
    EXPECT_EQ(rc::GetValue(c.key).data, c.data);
    EXPECT_EQ(rc::GetValue(c.key).source, c.source);
  }
  ActivateNow();
  for (const auto& c : after) {
    SCOPED_TRACE(std::string("active: ") + c.key);
    EXPECT_EQ(rc::GetValue(c.key).data, c.data);
    EXPECT_EQ(rc::GetValue(c.key).source, c.source);
  }
}

TEST_F(RemoteSim, AThrottledServerKeepsRefusingForItsWindow) {
  sim::SetRemoteFetchOutcome(sim::FetchOutcome::Throttle);
  EXPECT_FALSE(FetchNow().error.empty());
  const rc::ConfigInfo throttled = rc::GetInfo();
  EXPECT_EQ(throttled.last_fetch_status, rc::LastFetchStatus::Failure);
  EXPECT_EQ(throttled.last_fetch_failure_reason, rc::FetchFailureReason::Throttled);
  EXPECT_GT(throttled.throttled_end_time_ms, 0);

  // The server would answer again from here on, so the second failure can come only from the
  // window still being open.
  sim::SetRemoteFetchOutcome(sim::FetchOutcome::Succeed);
  EXPECT_FALSE(FetchNow().error.empty());
  EXPECT_EQ(rc::GetInfo().last_fetch_failure_reason, rc::FetchFailureReason::Throttled);
  // Refused fetches do not count as reaching the server, neither the one that opened the window
  // nor the one inside it.
  EXPECT_EQ(sim::RemoteServerFetchCount(), 0);
  ActivateNow();
  // This test sets no defaults and no fetch succeeded, so activation has nothing to serve.
  EXPECT_EQ(rc::GetValue("lives").source, rc::ValueSource::StaticValue);
}

TEST_F(RemoteSim, AFetchWithinTheCacheExpirationDoesNotReachTheServer) {
  // With nothing fetched yet there is no cache to be fresh, so even a long expiration goes to the
  // server.
  ASSERT_TRUE(FetchNow(3600).error.empty());
  EXPECT_EQ(sim::RemoteServerFetchCount(), 1);
  // The changed file would show up in the final value only if a later fetch really read it.
  dir_.Write("server.json", R"({"lives": "4"})");
  ASSERT_TRUE(FetchNow(3600).error.empty());
  EXPECT_EQ(sim::RemoteServerFetchCount(), 1);
  ASSERT_TRUE(FetchNow(0).error.empty());  // zero: always the server
  EXPECT_EQ(sim::RemoteServerFetchCount(), 2);
  ActivateNow();
  EXPECT_EQ(rc::GetValue("lives").data, "4");
}

// Once a front end ticks with the device's clock, the fetch time, the cache's age and the throttle
// window all go by that clock, as a phone's do, whatever the machine's own clock says: a seeded run
// with a set clock then logs the same fetch time every time.
TEST_F(RemoteSim, TheDevicesClockDatesFetchesAndAgesTheCacheAndTheThrottle) {
  constexpr double kDevice = 1'800'000'000;  // seconds since 1970
  const struct {
    const char* step;
    // The engine clock moves 10 s per step while the device clock moves by up to hours, so ageing
    // the cache by the wrong one would change the server counts.
    double engine_seconds, device_seconds;
    sim::FetchOutcome outcome;
    uint64_t cache_expiration;
    // At 1800 s the cached copy is younger than the 3600 s allowed, so the count stays 1; at 7200
    // s it is too old and the count becomes 2.
    int server_fetches;
    // Throttling at 7300 s past the start sets the end to 7360 s. The fetch at 7330 s is refused
    // although the server would succeed, and the one at 7361 s gets through, leaving the old end
    // time in place.
    int64_t fetch_time_ms, throttled_end_ms;
  } steps[] = {
      {"first fetch", 0, kDevice, sim::FetchOutcome::Succeed, 3600, 1, 1'800'000'000'000, 0},
      {"half an hour later: cached", 10, kDevice + 1800, sim::FetchOutcome::Succeed, 3600, 1, 1'800'000'000'000, 0},
      {"two hours later: the server", 20, kDevice + 7200, sim::FetchOutcome::Succeed, 3600, 2, 1'800'007'200'000, 0},
      {"throttled for a minute", 30, kDevice + 7300, sim::FetchOutcome::Throttle, 0, 2, 1'800'007'200'000,
       1'800'007'360'000},
      {"within the minute", 40, kDevice + 7330, sim::FetchOutcome::Succeed, 0, 2, 1'800'007'200'000, 1'800'007'360'000},
      {"past it", 50, kDevice + 7361, sim::FetchOutcome::Succeed, 0, 3, 1'800'007'361'000, 1'800'007'360'000},
  };
  // The rows share one running state, so their order matters: each builds on the cache and
  // throttle window left by those before it.
  for (const auto& c : steps) {
    SCOPED_TRACE(c.step);
    // The clock has to be set before the fetch, which is dated by the latest tick.
    sim::TickFirebase(c.engine_seconds, c.device_seconds);
    sim::SetRemoteFetchOutcome(c.outcome);
    FetchNow(c.cache_expiration);
    EXPECT_EQ(sim::RemoteServerFetchCount(), c.server_fetches);
    EXPECT_EQ(rc::GetInfo().fetch_time_ms, c.fetch_time_ms);
    EXPECT_EQ(rc::GetInfo().throttled_end_time_ms, c.throttled_end_ms);
  }
}

TEST_F(RemoteSim, DroppedCallsFinishAsNotCompleted) {
  sim::RemoteTiming slow{};
  slow.fetch = 30;
  sim::SetRemoteTiming(slow);
  // Optional, so that a completion that has not run can be told from one that ran with an empty
  // result.
  std::optional<rc::TaskResult> result;
  rc::FetchAsync(0, [&](const rc::TaskResult& r) { result = r; });
  // The slow fetch is not due yet, so this returns with it still pending.
  sim::WaitForFirebaseDue();
  EXPECT_FALSE(result.has_value());
  // The reset itself runs the pending completion before it returns, which is why the result can be
  // read on the next line without waiting.
  sim::ResetFirebaseRemote();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->completed);
  EXPECT_EQ(sim::RemoteServerFetchCount(), 0);
}

TEST(RemoteServerFileCheck, ReportsWhatAServerCannotHold) {
  // A value has to be a string, number or boolean, so nested settings go in as escaped text. Null
  // and an array are one error each, which gives 2 in the third row, and a document that is not an
  // object gives 1.
  const struct {
    const char* doc;
    size_t errors;
  } cases[] = {
      {R"({"AdsSettings": "{\"LvlDif\": \"12\"}", "lives": 3, "on": false, "ratio": 0.5})", 0},
      {R"({"AdsSettings": {"LvlDif": "12"}})", 1},
      {R"({"a": null, "b": [1]})", 2},
      {R"(["AdsSettings"])", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    std::vector<engine::ContentError> errors;
    sim::ValidateRemoteServerFile("remote/x.json", nlohmann::json::parse(c.doc), errors);
    EXPECT_EQ(errors.size(), c.errors);
    for (const auto& e : errors) EXPECT_EQ(e.file, "remote/x.json");
  }
}

TEST(DonutSimRemote, TheServerIsChosenByNameAndTheFetchStepIsChecked) {
  testing_support::TempDir dir;
  const std::string content = std::string(DONUT_SOURCE_DIR) + "/content";
  const std::string base = "run --data " + (dir.Path() / "data").string() + " --content " + content + " --seconds 0.2";

  // The name given to --remote is looked up with .json added, and the message on the error stream
  // has to show that file name.
  const auto missing = testing_support::RunSim(base + " --remote no_such_server", dir.Path());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no_such_server.json"), std::string::npos) << missing.err;

  // An unknown outcome word is refused with exit code 2, the same as an unknown server, and the
  // message names the step's key.
  dir.Write("bad.json", R"({"steps": [{"at": 0, "remote_fetch": "sometimes"}]})");
  const auto bad_step = testing_support::RunSim(base + " --script " + (dir.Path() / "bad.json").string(), dir.Path());
  EXPECT_EQ(bad_step.code, 2);
  EXPECT_NE(bad_step.err.find("remote_fetch"), std::string::npos) << bad_step.err;

  dir.Write("good.json", R"({"steps": [{"at": 0, "remote_fetch": "throttle"}]})");
  const auto good = testing_support::RunSim(
      base + " --remote partial --script " + (dir.Path() / "good.json").string(), dir.Path());
  // A throttled fetch is a simulated outcome and not an error of the run, so the program still
  // exits with 0.
  EXPECT_EQ(good.code, 0) << good.err;
}

}  // namespace
