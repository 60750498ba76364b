// The stand-ins call back from worker threads, several at once, never the main thread; handlers set
// before a network starts still hear it; a second full-screen show while one is up is refused; and
// the adapters stay correct with callbacks truly running beside the main thread (run this file
// under ThreadSanitizer).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

class ThreadsTest : public NetworkTest {};

TEST_F(ThreadsTest, CallbacksComeFromSeveralWorkerThreadsAtOnce) {
  constexpr int kLoads = 3;
  std::mutex mutex;
  std::condition_variable all_in;
  int inside = 0, most_inside = 0;
  std::set<std::thread::id> threads;
  applovin::AdEvents events;
  events.on_loaded = [&](const std::string&, const applovin::AdInfo&) {
    std::unique_lock lock(mutex);
    threads.insert(std::this_thread::get_id());
    most_inside = std::max(most_inside, ++inside);
    // Each waits (bounded) for the others: only callbacks running side by side all get through.
    all_in.notify_all();
    all_in.wait_for(lock, std::chrono::seconds(2), [&] { return inside == kLoads; });
  };
  const applovin::SubscriptionId sub = applovin::Subscribe(applovin::AdFormat::Interstitial, events);
  for (int i = 0; i < kLoads; ++i) applovin::LoadAd(applovin::AdFormat::Interstitial, "unit-" + std::to_string(i));
  sim::AdSimScheduler::Instance().Tick(MaxSim().Settings().latency);
  applovin::Unsubscribe(sub);
  EXPECT_EQ(most_inside, kLoads);
  EXPECT_EQ(threads.size(), static_cast<size_t>(kLoads));
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(ThreadsTest, NothingIsAnsweredBeforeTheNextTick) {
  int loaded = 0;
  std::mutex mutex;
  applovin::AdEvents events;
  events.on_loaded = [&](const std::string&, const applovin::AdInfo&) {
    std::lock_guard lock(mutex);
    ++loaded;
  };
  const applovin::SubscriptionId sub = applovin::Subscribe(applovin::AdFormat::Rewarded, events);
  MaxSim().Update([](sim::AdSimSettings& s) { s.latency = 0; });
  applovin::LoadAd(applovin::AdFormat::Rewarded, "unit");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(loaded, 0) << "a seeded run must not depend on how fast the workers are";
  }
  sim::AdSimScheduler::Instance().Tick(0);
  applovin::Unsubscribe(sub);
  EXPECT_EQ(loaded, 1);
}

TEST_F(ThreadsTest, HandlersSetBeforeTheNetworkStartsHearItsEvents) {
  std::mutex mutex;
  std::vector<std::string> heard;
  auto hear = [&](std::string what) {
    std::lock_guard lock(mutex);
    heard.push_back(std::move(what));
  };
  const applovin::SubscriptionId init = applovin::SubscribeSdkInitialized([&] { hear("initialized"); });
  applovin::AdEvents events;
  events.on_loaded = [&](const std::string& unit, const applovin::AdInfo&) { hear("loaded " + unit); };
  const applovin::SubscriptionId sub = applovin::Subscribe(applovin::AdFormat::Interstitial, events);
  applovin::InitializeSdk();
  applovin::LoadAd(applovin::AdFormat::Interstitial, "early");
  sim::AdSimScheduler::Instance().Tick(5);
  applovin::Unsubscribe(init);
  applovin::Unsubscribe(sub);
  // Both were due at once, on different workers: either order.
  EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()), (std::set<std::string>{"loaded early", "initialized"}));

  // AdMob: a banner's handlers set after its load was asked for still hear the answer.
  admob::BannerView view("late", admob::CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(320),
                         admob::AdPosition::Bottom);
  view.LoadAd({});
  admob::BannerEvents banner_events;
  banner_events.on_loaded = [&] { hear("banner loaded"); };
  view.SetEvents(banner_events);
  sim::AdSimScheduler::Instance().Tick(10);
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard.back(), "banner loaded");
}

TEST_F(ThreadsTest, ASecondFullScreenShowWhileOneIsUpIsRefused) {
  MakeHub(PlainSettings());
  Step();
  StartNetworks();
  ASSERT_TRUE(RunUntil([&] { return max_->HasInterstitial(false) && admob_->HasInterstitial(false); }, 10));
  hub_->ShowInterstitial("LevelComplete", false);
  RunFor(1);
  ASSERT_EQ(FullScreenOnScreen(), (std::vector<std::string>{"MAX Interstitial"}));

  admob_->ShowInterstitial();  // what a careless caller might do
  RunFor(1);
  EXPECT_EQ(FullScreenOnScreen(), (std::vector<std::string>{"MAX Interstitial"}));
  EXPECT_EQ(AdmobSim().Count("show_rejected", sim::SimAdFormat::Interstitial), 1);
  EXPECT_TRUE(FullScreenAds::AnyShowing()) << "the refused show does not end the one that is up";

  ASSERT_TRUE(RunUntil([] { return !FullScreenAds::AnyShowing(); }, 30));
  EXPECT_TRUE(admob_->HasInterstitial(false)) << "the refused ad was never shown";
  hub_->ResetInterstitialTime();
  hub_->ShowInterstitial("LevelComplete", /*staticAd=*/true);
  RunFor(1);
  EXPECT_EQ(FullScreenOnScreen(), (std::vector<std::string>{"AdMob Interstitial"}));
}

// Callbacks here run as soon as they are due, beside the main thread's frames.
TEST_F(ThreadsTest, RewardsStayExactlyOnceWithCallbacksRacingTheMainThread) {
  AdsRemoteSettings settings = PlainSettings();
  settings.BannerRefreshRate = settings.MRecRefreshRate = 1;
  MakeHub(settings);
  for (sim::AdNetworkSim* n : {&MaxSim(), &AdmobSim()})
    n->Update([](sim::AdSimSettings& s) {
      s.latency = 0.003;
      s.show_latency = 0.001;
      s.watch_seconds = 0.01;
      s.banner_refresh_seconds = 0.02;
      s.reward_order = sim::RewardOrder::DuplicateReward;
    });
  sim::AdSimScheduler::Instance().UseRealTime();
  auto frame = [&] {
    eng_.Frame(1.0f / 30);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  };
  InitializeHub();
  AdsManager::OnConsentReceived("Consent Obtained Successfully");
  hub_->ShowBanner();
  hub_->ShowMREC();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<int> paid;
  int started = 0;
  while (started < 6 && std::chrono::steady_clock::now() < deadline) {
    frame();
    if (FullScreenAds::AnyShowing()) continue;
    hub_->ShowBanner();
    paid.push_back(0);
    const size_t slot = paid.size() - 1;
    if (hub_->ShowRewarded([&paid, slot] { ++paid[slot]; }, "GamePlay_Wings"))
      ++started;
    else
      paid.pop_back();
  }
  // The last video finishes.
  while (FullScreenAds::AnyShowing() && std::chrono::steady_clock::now() < deadline) frame();
  for (int i = 0; i < 10; ++i) frame();
  sim::ResetAdSimulation();  // no callback runs past this point
  ThreadDispatcher().ExecuteEvents();

  EXPECT_EQ(started, 6);
  EXPECT_EQ(paid, std::vector<int>(static_cast<size_t>(started), 1));
}

}  // namespace
}  // namespace monetization::test
