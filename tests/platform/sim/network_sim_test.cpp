// The network, HTTP and review stand-ins: what each setting makes a request answer, flapping
// reachability, and the script steps and profile section that set them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/script.h"
#include "platform/sim/store_review_sim.h"
#include "platform/store_review.h"

namespace {

using engine::Reachability;
using nlohmann::json;

class NetworkSimTest : public ::testing::Test {
 protected:
  // The simulated network and review service are global and outlive eng_. Resetting them on both
  // sides keeps a test from inheriting settings or leaving any behind, even if an earlier one
  // stopped at a failed assertion.
  void SetUp() override {
    engine::SetLogOptions({.to_stderr = false});
    sim::ResetNetworkSim();
    sim::ResetStoreReviewSim();
  }
  void TearDown() override {
    sim::ResetNetworkSim();
    sim::ResetStoreReviewSim();
    engine::SetLogOptions({});
  }
  // The callback writes to locals by reference, so it has to run before http::Get returns. The
  // counter checks that it ran exactly once: with no call, the caller would get an empty response
  // that looks like a failure.
  http::Response Get() {
    http::Response out;
    int calls = 0;
    http::Get("https://ads.example/script.js", 5, [&](http::Response r) {
      out = std::move(r);
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return out;
  }
  engine::Engine eng_;
};

TEST_F(NetworkSimTest, RequestsAnswerFromTheSimulatedNetwork) {
  // status 0 means that no HTTP answer arrived. That separates being offline, blocked or timed out
  // from a 503, which is an answer although not a success.
  const struct {
    const char* name;
    bool online;
    json settings;
    bool succeeded;
    int status;
    bool timed_out;
  } cases[] = {
      {"online", true, json::object(), true, 200, false},
      {"offline", false, json::object(), false, 0, false},
      {"ad-blocking DNS", true, {{"ad_block_dns", true}}, false, 0, false},
      {"server error", true, {{"probe", "server_error"}}, false, 503, false},
      {"time-out", true, {{"probe", "timeout"}}, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the settings would pile up: the DNS block of the third case would still hold in
    // the fourth, and the request log checked below would hold more than one address.
    sim::ResetNetworkSim();
    sim::SetOnline(eng_, c.online);
    // CheckNetworkSettings returns an empty string for valid settings and has to pass before they
    // are applied.
    ASSERT_EQ(sim::CheckNetworkSettings(c.settings), "");
    sim::ApplyNetworkSettings(c.settings);
    const http::Response r = Get();
    EXPECT_EQ(r.Succeeded(), c.succeeded);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.timed_out, c.timed_out);
    // A request completes whenever a status arrives, so the 503 completes without succeeding.
    // Error text is expected only for requests that did not complete.
    EXPECT_EQ(r.completed, c.status != 0);
    EXPECT_EQ(r.error.empty(), r.completed);
    // The request is recorded in every case, even while the device is offline.
    EXPECT_EQ(sim::HttpRequests(), std::vector<std::string>{"https://ads.example/script.js"});
  }
}

TEST_F(NetworkSimTest, BackOnlineRestoresTheKindOfConnection) {
  eng_.GetDevice().reachability = Reachability::ViaCarrierDataNetwork;
  sim::SetOnline(eng_, false);
  EXPECT_EQ(eng_.GetDevice().reachability, Reachability::NotReachable);
  // Going offline twice must not replace the remembered carrier connection with NotReachable, or
  // coming back online would restore nothing.
  sim::SetOnline(eng_, false);
  sim::SetOnline(eng_, true);
  EXPECT_EQ(eng_.GetDevice().reachability, Reachability::ViaCarrierDataNetwork);
}

TEST_F(NetworkSimTest, FlappingFlipsReachabilityEveryPeriod) {
  sim::SetFlapSeconds(1.0);
  std::vector<double> flips;
  Reachability last = eng_.GetDevice().reachability;
  for (int i = 0; i < 50; ++i) {
    eng_.Frame(0.1f);
    // Pumped after the frame so that the simulation sees the time the frame has just advanced.
    sim::PumpNetworkSim(eng_);
    if (eng_.GetDevice().reachability != last) {
      flips.push_back(eng_.GetTime().unscaled_time);
      last = eng_.GetDevice().reachability;
    }
  }
  // Fifty frames of 0.1 s cover about 5 s. With the period counted from the first pump at 0.1 s,
  // flips fall near 1.1, 2.1, 3.1 and 4.1 s, and a fifth near 5.1 s would come after the loop.
  ASSERT_EQ(flips.size(), 4u);
  // Compares the gaps and not the times themselves, so the moment of the first flip does not
  // matter.
  for (size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 1.0, 1e-6);
  // A period of zero stops the flapping and leaves the connection as the last flip set it. The
  // next 30 frames last 3 s, enough for several flips if it were still active.
  sim::SetFlapSeconds(0);
  const Reachability held = eng_.GetDevice().reachability;
  for (int i = 0; i < 30; ++i) {
    eng_.Frame(0.1f);
    sim::PumpNetworkSim(eng_);
  }
  EXPECT_EQ(eng_.GetDevice().reachability, held);
}

TEST_F(NetworkSimTest, ScriptStepsAreCheckedBeforeTheyRun) {
  // ParseScript knows only the actions registered here, so both calls are needed for the "online",
  // "network" and "review" steps to be accepted.
  sim::ScriptActions actions;
  sim::AddNetworkScriptActions(actions);
  sim::AddStoreReviewScriptActions(actions);
  const struct {
    const char* step;
    bool valid;
  } cases[] = {
      {R"({"at": 1, "online": false})", true},
      {R"({"at": 1, "online": "no"})", false},
      {R"({"at": 1, "network": {"ad_block_dns": true, "flap_seconds": 2}})", true},
      {R"({"at": 1, "network": {"ad_block_dns": 1}})", false},
      {R"({"at": 1, "network": {"flap_seconds": -1}})", false},
      {R"({"at": 1, "network": {"probe": "slow"}})", false},
      {R"({"at": 1, "network": {"dns": true}})", false},
      {R"({"at": 1, "review": "dismissed"})", true},
      {R"({"at": 1, "review": "request_error"})", true},
      {R"({"at": 1, "review": "maybe"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    std::string error;
    const auto script = sim::ParseScript(std::string(R"({"steps": [)") + c.step + "]}", actions, &error);
    EXPECT_EQ(script.has_value(), c.valid) << error;
  }
  std::string error;
  const auto script = sim::ParseScript(R"({"steps": [{"at": 0, "online": false}, {"at": 0, "network": {"ad_block_dns": true}}]})",
                                       actions, &error);
  ASSERT_TRUE(script) << error;
  // Parsing changes nothing by itself. The steps are applied here directly, in their order and
  // without a run, so their "at" times play no part.
  for (const auto& step : script->steps) actions.ApplyStep(eng_, step);
  EXPECT_EQ(eng_.GetDevice().reachability, Reachability::NotReachable);
  // The device must be online again before the request; only then does the error come from the DNS
  // block and not from the lost connection.
  sim::SetOnline(eng_, true);
  EXPECT_EQ(Get().error, "could not resolve host");
}

TEST_F(NetworkSimTest, ReviewTicketsServeOneLaunchEach) {
  store_review::ReviewInfo info;
  // The ticket is used right after this call, so the callback has to have run by the time it
  // returns.
  store_review::RequestReviewFlow([&](store_review::ReviewErrorCode e, store_review::ReviewInfo i) {
    EXPECT_EQ(e, store_review::ReviewErrorCode::NoError);
    info = i;
  });
  std::vector<store_review::ReviewErrorCode> launches;
  // Both launches use the same ticket: the first spends it, and the second is refused as an
  // invalid request.
  for (int i = 0; i < 2; ++i)
    store_review::LaunchReviewFlow(info, [&](store_review::ReviewErrorCode e) { launches.push_back(e); });
  EXPECT_EQ(launches, (std::vector{store_review::ReviewErrorCode::NoError, store_review::ReviewErrorCode::InvalidRequest}));

  sim::SetReviewRequestFails(true);
  // Starts as false, so the test also fails if the callback never runs.
  bool failed = false;
  store_review::RequestReviewFlow(
      [&](store_review::ReviewErrorCode e, store_review::ReviewInfo) { failed = e != store_review::ReviewErrorCode::NoError; });
  EXPECT_TRUE(failed);
  const auto calls = sim::ReviewCalls();
  // The log holds requests and launches together, in call order: the request, the launch that was
  // shown, the refused launch and the failed request. Refused calls count too, and the indexes
  // below depend on this order.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].outcome, "shown");
  EXPECT_EQ(calls[2].outcome, "error");
  EXPECT_TRUE(calls[3].failed);
}

}  // namespace
