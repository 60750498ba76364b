// A rewarded video pays the caller's reward action exactly once for every order in which a network
// may deliver its last events (reward then hidden, hidden then reward, a duplicate reward), nothing
// when the network never grants it or the user closes early, and the payment is stored on the main
// thread no later than the drain in which the adapter learns that the video closed.
#include <memory>
#include <thread>

#include "support/temp_dir.h"
#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

struct RewardCase {
  const char* name;
  bool max;  // which network serves the video
  sim::AdUserAction user;
  sim::RewardOrder order;
  sim::AdFailMode fail;
  int payouts;
};

class RewardedTest : public NetworkTest, public testing::WithParamInterface<RewardCase> {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    prefs_ = engine::Prefs::Open(dir_.Path() / "prefs.db", nullptr);
    ASSERT_NE(prefs_, nullptr);
    eng_.SetPrefs(prefs_.get());
  }
  void TearDown() override {
    NetworkTest::TearDown();
    eng_.SetPrefs(nullptr);
  }
  // The stored balance as a fresh launch would read it from disk.
  int StoredCoins() const {
    auto again = engine::Prefs::Open(dir_.Path() / "prefs.db", nullptr);
    return again ? again->GetInt("Coins") : -1;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::Prefs> prefs_;
};

TEST_P(RewardedTest, PaysOncePerGrantedVideo) {
  const RewardCase& c = GetParam();
  AdsManager& hub = MakeHub(PlainSettings());
  if (!c.max) hub.MaxRewarded.clear();
  sim::AdNetworkSim& net = c.max ? MaxSim() : AdmobSim();
  Step();
  StartNetworks();
  AdNetworkBase& network = c.max ? static_cast<AdNetworkBase&>(*max_) : *admob_;
  ASSERT_TRUE(RunUntil([&] { return network.HasRewarded(false); }, 10));
  net.Update([&](sim::AdSimSettings& s) {
    s.user = c.user;
    s.reward_order = c.order;
    s.fail = c.fail;
  });

  const std::thread::id main_thread = std::this_thread::get_id();
  int paid = 0;
  bool on_main = true;
  ASSERT_TRUE(hub_->ShowRewarded(
      [&] {
        ++paid;
        on_main = on_main && std::this_thread::get_id() == main_thread;
        Store().SetInt("Coins", Store().GetInt("Coins") + 100);
      },
      "GamePlay_Magnet"));

  // Frame by frame until the adapter has handled the end of the video (a close or a failed show).
  ASSERT_TRUE(RunUntil([&] { return !FullScreenAds::AnyShowing(); }, 30));
  EXPECT_EQ(paid, c.payouts) << "in the drain that handled the close";
  EXPECT_EQ(StoredCoins(), 100 * c.payouts) << "already on disk";
  EXPECT_TRUE(on_main);

  // Nothing arrives later.
  RunFor(20);
  EXPECT_EQ(paid, c.payouts);
}

using sim::AdFailMode;
using sim::AdUserAction;
using sim::RewardOrder;

INSTANTIATE_TEST_SUITE_P(
    RewardOrders, RewardedTest,
    testing::Values(
        RewardCase{"MaxRewardThenHidden", true, AdUserAction::Watch, RewardOrder::RewardThenHidden, AdFailMode::None, 1},
        RewardCase{"MaxHiddenThenReward", true, AdUserAction::Watch, RewardOrder::HiddenThenReward, AdFailMode::None, 1},
        RewardCase{"MaxHiddenOnly", true, AdUserAction::Watch, RewardOrder::HiddenOnly, AdFailMode::None, 0},
        RewardCase{"MaxDuplicateReward", true, AdUserAction::Watch, RewardOrder::DuplicateReward, AdFailMode::None, 1},
        RewardCase{"MaxClickedThenWatched", true, AdUserAction::Click, RewardOrder::RewardThenHidden, AdFailMode::None,
                   1},
        RewardCase{"MaxClosedEarly", true, AdUserAction::CloseEarly, RewardOrder::DuplicateReward, AdFailMode::None, 0},
        // MAX pays the player when its video cannot be displayed.
        RewardCase{"MaxDisplayFailed", true, AdUserAction::Watch, RewardOrder::RewardThenHidden, AdFailMode::Show, 1},
        RewardCase{"AdmobRewardThenHidden", false, AdUserAction::Watch, RewardOrder::RewardThenHidden,
                   AdFailMode::None, 1},
        RewardCase{"AdmobHiddenThenReward", false, AdUserAction::Watch, RewardOrder::HiddenThenReward,
                   AdFailMode::None, 1},
        RewardCase{"AdmobHiddenOnly", false, AdUserAction::Watch, RewardOrder::HiddenOnly, AdFailMode::None, 0},
        RewardCase{"AdmobDuplicateReward", false, AdUserAction::Watch, RewardOrder::DuplicateReward, AdFailMode::None,
                   1},
        RewardCase{"AdmobClosedEarly", false, AdUserAction::CloseEarly, RewardOrder::RewardThenHidden,
                   AdFailMode::None, 0},
        RewardCase{"AdmobDisplayFailed", false, AdUserAction::Watch, RewardOrder::RewardThenHidden, AdFailMode::Show,
                   0}),
    [](const testing::TestParamInfo<RewardCase>& row) { return std::string(row.param.name); });

class RewardedSequenceTest : public NetworkTest {};

TEST_F(RewardedSequenceTest, EachOfSeveralVideosPaysItsOwnActionOnce) {
  MakeHub(PlainSettings());
  Step();
  StartNetworks();
  MaxSim().Update([](sim::AdSimSettings& s) {
    s.reward_order = sim::RewardOrder::DuplicateReward;
    s.watch_seconds = 3;
  });
  std::vector<int> paid(4, 0);
  for (int v = 0; v < 4; ++v) {
    ASSERT_TRUE(RunUntil([&] { return max_->HasRewarded(false); }, 10)) << v;
    ASSERT_TRUE(hub_->ShowRewarded([&paid, v] { ++paid[static_cast<size_t>(v)]; }, "Shop_Hands_" + std::to_string(v)));
    ASSERT_TRUE(RunUntil([&] { return !FullScreenAds::AnyShowing(); }, 10)) << v;
  }
  EXPECT_EQ(paid, (std::vector<int>{1, 1, 1, 1}));
}

// The next video's load may fill while the current one is still on screen; the one on screen still
// runs to its close and pays.
TEST_F(RewardedSequenceTest, ALoadThatFillsDuringTheShowDoesNotEndIt) {
  MakeHub(PlainSettings());
  Step();
  StartNetworks();
  MaxSim().Update([](sim::AdSimSettings& s) {
    s.latency = 0.2;
    s.watch_seconds = 3;
  });
  ASSERT_TRUE(RunUntil([&] { return max_->HasRewarded(false); }, 10));
  int paid = 0;
  ASSERT_TRUE(hub_->ShowRewarded([&] { ++paid; }, "GamePlay_Magnet"));
  RunFor(0.5);
  ASSERT_TRUE(FullScreenAds::AnyShowing());
  max_->HasRewarded(/*doRequest=*/true);
  ASSERT_TRUE(RunUntil([&] { return max_->HasRewarded(false); }, 2)) << "the next video is ready";
  EXPECT_TRUE(FullScreenAds::AnyShowing());
  ASSERT_TRUE(RunUntil([&] { return !FullScreenAds::AnyShowing(); }, 10));
  EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace monetization::test
