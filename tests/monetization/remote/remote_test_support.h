// Shared pieces of the remote-configuration tests: the hub fixture, a fresh Firebase stand-in with no latency, a server file in a scratch folder, and a
// helper that lets the service and the main thread run until neither has anything left.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"
#include "platform/sim/firebase_remote_sim.h"
#include "support/temp_dir.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {

class RemoteTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    Fresh();
    sim::SetRemoteTiming(sim::RemoteTiming{0, 0, 0, 0, 0});
    sim::SetRemoteServerFile(server_dir_.Path() / "server.json");
  }
  void TearDown() override {
    // Calls still in flight finish as dropped; their continuations run here, not in the next test.
    sim::ResetFirebaseRemote();
    ThreadDispatcher().ExecuteEvents();
    Fresh();
    HubTest::TearDown();
  }

  // The server's configuration: {"key": value, ...}.
  void Serve(const nlohmann::json& values) { server_dir_.Write("server.json", values.dump()); }
  void ServeAdsSettings(const std::string& text) { Serve({{"AdsSettings", text}}); }
  // A server file of any text.
  void ServeRaw(const std::string& text) { server_dir_.Write("server.json", text); }

  // Lets the service finish its calls and the main thread run their continuations, round after
  // round, until both are idle. With a hub the rounds are frames (its late update drains the queue).
  void Settle(int max_rounds = 20) {
    for (int i = 0; i < max_rounds; ++i) {
      sim::WaitForFirebaseIdle();
      if (ThreadDispatcher::adEventsQueueEmpty()) return;
      if (hub_)
        Frames(1);
      else
        ThreadDispatcher().ExecuteEvents();
    }
    ADD_FAILURE() << "remote configuration did not settle";
  }

  // Firebase started as the hub's Initialize starts it, without a hub.
  void StartFirebase() {
    FirebaseInitializer::Initialize(nullptr);
    Settle();
    ASSERT_TRUE(FirebaseInitializer::hasInitialized);
  }

  // The tagged lines of the maker's logger, in order, that start with prefix.
  std::vector<std::string> MakerLinesStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : Lines("maker"))
      if (l.message.rfind(prefix, 0) == 0) out.push_back(l.message);
    return out;
  }
  // The engine console lines of the fetch chain, in order.
  std::vector<std::string> ConsoleLines() const {
    std::vector<std::string> out;
    for (const auto& l : Lines("remote")) out.push_back(l.message);
    return out;
  }
  // The texts of the AppMetrica "Monetization" events (the remote-settings reports).
  static std::vector<std::string> SettingsReports() {
    std::vector<std::string> out;
    for (const auto& e : sim::EventLog::Instance().Find("AppMetrica", "event", "Monetization"))
      out.push_back(e.Text("json"));
    return out;
  }

 private:
  static void Fresh() {
    sim::ResetFirebaseRemote();
    FirebaseRemote::Clear();
    FirebaseInitializer::hasInitialized = false;
  }

  testing_support::TempDir server_dir_;
};

}  // namespace monetization::test
