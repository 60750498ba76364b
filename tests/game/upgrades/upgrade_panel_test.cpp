// The upgrade panel on a loaded scene with a real hub and a file-backed store: buying the first
// raise with cash (price rises, cash never below 0, not affordable goes to a video), later raises
// only by a granted video with its placement, the panel refreshing every entry, shared names,
// analytics, and levels persisting across a reload and a relaunch.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/upgrades/upgrading.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/particles.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui.h"
#include "platform/sim/event_log.h"
#include "support/game_registry.h"
#include "support/temp_dir.h"
#include "support/scene_lookup.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::upgrades_test {
namespace {

using nlohmann::json;

json Ref(const std::string& path) { return {{"ref", path}}; }
// The height comes first because most callers need only a row. Content wants {x, y}, so Rect(300,
// -300) is written as anchored_position {-300, 300}.
json Rect(float y, float x = 0) {
  return {{"type", "RectTransform"}, {"anchored_position", {x, y}}, {"size_delta", {160, 80}}};
}

// One entry's objects under Canvas/Panel/<name>, its buttons calling BuyBtn(index).
json EntryObject(const std::string& object, int index, float y) {
  // Cash and Video carry the same call with the same index, so a click tells the panel which entry
  // was pressed but not which button. The choice between cash and a video is left to Upgrading.
  auto button = [&](const char* name, float x) {
    return json{{"name", name},
                {"components",
                 json::array({Rect(y, x), {{"type", "Image"}},
                              {{"type", "Button"},
                               {"on_click", json::array({{{"target", Ref("Canvas/Panel")},
                                                          {"component", "Upgrading"},
                                                          {"method", "BuyBtn"},
                                                          {"arg", index}}})}}})}};
  };
  auto text = [&](const char* name, float x) {
    return json{{"name", name}, {"components", json::array({Rect(y, x), {{"type", "Text"}, {"raycast_target", false}}})}};
  };
  // The entry object has no rect of its own, so the row height y goes to every child instead. At
  // 160 wide and centred on -300, -100, 100 and 300, the four children leave gaps of 40 and never
  // overlap, so a click lands on one of them. The lvlup state is the one a purchase is expected to
  // play.
  return {{"name", object},
          {"components", json::array({{{"type", "Animator"}, {"states", {"idle", "lvlup"}}}, {{"type", "ParticleSystem"}}})},
          {"children", json::array({button("Cash", -300), button("Video", 300), text("Lvl", -100), text("Price", 100)})}};
}

// The stored name and the scene object are separate arguments so that two entries can share one
// level: Thing("Speed", "A") and Thing("Speed", "C") both use the key UpgradeSpeed but drive
// different labels and buttons.
json Thing(const std::string& name, const std::string& object) {
  const std::string p = "Canvas/Panel/" + object;
  return {{"Name", name},
          {"lvl", Ref(p + "/Lvl")},
          {"Coins", Ref(p + "/Price")},
          {"VideoBtn", Ref(p + "/Video")},
          {"coinsBtn", Ref(p + "/Cash")},
          {"btn", Ref(p)},
          {"_Particles", {{"ref", p}, {"component", "ParticleSystem"}}}};
}

// The constructor only describes the scene; nothing runs until a test calls Launch. The store file
// lives in dir_ for the whole test, so a second Launch sees what the first one saved.
class UpgradePanel : public ::testing::Test {
 protected:
  UpgradePanel() {
    testing_support::GameRegistry();
    monetization::test::FreshRemoteAndConnectivity();
    monetization::MethodInvoker::Clear();
    // Events left over from an earlier test run here, before the log is cleared, so whatever they
    // report is dropped as well.
    monetization::ThreadDispatcher().ExecuteEvents();
    sim::EventLog::Instance().ClearMemory();
    // Speed and Income, and a second Speed entry that shares its stored level.
    json things = json::array({Thing("Speed", "A"), Thing("Income", "B"), Thing("Speed", "C")});
    // The index given to each entry must equal its position in the list above, since the buttons
    // pass it to BuyBtn: A is 0, B is 1, C is 2.
    json entries = json::array({EntryObject("A", 0, 300), EntryObject("B", 1, 0), EntryObject("C", 2, -300)});
    // The panel starts inactive so that Launch can enable it once the hub exists. A test that
    // reloads the scene has to enable it again.
    scene = {{"objects",
              json::array({{{"name", "Canvas"},
                            {"components", json::array({{{"type", "Canvas"}}})},
                            {"children", json::array({{{"name", "Panel"},
                                                       {"active", false},
                                                       {"components", json::array({{{"type", "RectTransform"},
                                                                                    {"anchor_min", {0, 0}},
                                                                                    {"anchor_max", {1, 1}},
                                                                                    {"size_delta", {0, 0}}},
                                                                                   {{"type", "Upgrading"}, {"UpgradeButtons", things}}})},
                                                       {"children", entries}}})}},
                           {{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}}})}};
    dir_.Write("build.json", R"({"scenes": ["scenes/menu.json"]})");
  }
  ~UpgradePanel() override { monetization::MethodInvoker::Clear(); }

  // Starts a "launch": an engine on the store file, the scene, a hub whose network has a video.
  void Launch(int coins = -1) {
    dir_.Write("scenes/menu.json", scene.dump());
    hub_ = nullptr;
    // The engine goes before the store because it holds a bare pointer to it. The store must then
    // be closed before the same file is opened again, which makes the next read come from disk.
    engine_.reset();
    prefs_.reset();
    std::string error;
    prefs_ = engine::Prefs::Open(dir_.Path() / "store.db", &error);
    ASSERT_NE(prefs_, nullptr) << error;
    engine_.emplace();
    engine_->SetPrefs(prefs_.get());
    // The default of -1 keeps the cash already in the file, as a relaunch needs; 0 is a real
    // balance and is written.
    if (coins >= 0) prefs_->SetInt("Coins", coins);
    loader_.emplace(dir_.Path(), testing_support::GameRegistry());
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine_->SetContentSource(&*loader_);
    ASSERT_TRUE(engine_->LoadSceneNow(0, &error)) << error;
    // The hub is created in code, not in the scene document, and tests go on using it after
    // LoadSceneNow has replaced the panel.
    engine::GameObject& hub_object = engine_->CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine_->CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    network_->rewarded_ready = true;
    hub_->Applovin = network_;
    // Enabled only now, with the hub and its network in place and the cash stored, so the entries
    // are first drawn from the final state.
    Object("Canvas/Panel").SetActive(true);
    engine_->Frame(0.02f);
  }
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(*engine_, path); }
  // The path is relative to the panel. A failed assertion leaves only this helper, so the calling
  // test still runs its remaining lines.
  void Click(const std::string& path) {
    ASSERT_NE(engine::EventSystem::Current()->ClickPath("Canvas/Panel/" + path), nullptr) << path;
    engine_->Frame(0.02f);
  }
  // Plays the network's part: the fake records that a video was requested, and no reward arrives
  // until a test calls this. It goes through the hub, so it also works when the panel is gone.
  void Grant() {
    hub_->InvokeReward();
    engine_->Frame(0.02f);
  }
  int Coins() { return prefs_->GetInt("Coins"); }
  // An upgrade that was never stored counts as level 1, the level at which cash is accepted.
  int StoredLevel(const std::string& name) { return prefs_->GetInt("Upgrade" + name, 1); }
  std::string TextOf(const std::string& path) {
    return Object("Canvas/Panel/" + path).GetComponent<engine::Text>()->text;
  }
  bool Shown(const std::string& path) { return Object("Canvas/Panel/" + path).ActiveSelf(); }
  // "cash" or "video": which of an entry's buttons is shown.
  std::string Offer(const std::string& entry) {
    // Exactly one button may be shown; both or neither gives a third text that matches no
    // expectation.
    const bool cash = Shown(entry + "/Cash"), video = Shown(entry + "/Video");
    return cash && !video ? "cash" : video && !cash ? "video" : "both or none";
  }
  Upgrading& Panel() { return *Object("Canvas/Panel").GetComponent<Upgrading>(); }
  // Collects everything since the constructor cleared the log, so events add up over several
  // launches within one test.
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "GameData"))
      out.push_back(e.Text("json"));
    return out;
  }

  json scene;
  testing_support::TempDir dir_;
  // Members are destroyed in reverse order, so the engine goes first and its pointers to the
  // loader and the store stay valid until then. Keep engine_ declared after both.
  std::unique_ptr<engine::Prefs> prefs_;
  std::optional<engine::ContentLoader> loader_;
  std::optional<engine::Engine> engine_;
  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
};

struct OfferRow {
  int coins;
  int speed_level;
  std::string offer;
  std::string lvl;
  std::string price;
};

// The rows pin both conditions for cash. The balance must reach the price, so 999 gives a video
// and 1000 gives cash. The level must also be 1, so 5000 at level 2 still gives a video although
// the price is 2000. The price shown is 1000 times the level.
TEST_F(UpgradePanel, ShownEntriesOfferCashOnlyForAnAffordableFirstRaise) {
  const OfferRow rows[] = {
      {0, 1, "video", "Lvl.1", "1000"},     {999, 1, "video", "Lvl.1", "1000"},
      {1000, 1, "cash", "Lvl.1", "1000"},   {5000, 1, "cash", "Lvl.1", "1000"},
      {5000, 2, "video", "Lvl.2", "2000"},  {99999, 7, "video", "Lvl.7", "7000"},
  };
  for (const OfferRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.coins) + " cash at level " + std::to_string(row.speed_level));
    dir_.Write("store.db", "");
    std::filesystem::remove(dir_.Path() / "store.db");
    // The old engine points at the store that the next line replaces, so it has to go first.
    engine_.reset();
    prefs_ = engine::Prefs::Open(dir_.Path() / "store.db", nullptr);
    prefs_->SetInt("UpgradeSpeed", row.speed_level);
    // Closes the store so that Launch reads the level back from the file; Launch itself can set
    // only the cash.
    prefs_.reset();
    Launch(row.coins);
    EXPECT_EQ(Offer("A"), row.offer);
    EXPECT_EQ(TextOf("A/Lvl"), row.lvl);
    EXPECT_EQ(TextOf("A/Price"), row.price);
  }
}

TEST_F(UpgradePanel, ExactlyThePriceBuysTheFirstRaiseWithCashLeavingZero) {
  Launch(1000);
  Click("A/Cash");
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(StoredLevel("Speed"), 2);
  EXPECT_EQ(TextOf("A/Lvl"), "Lvl.2");
  EXPECT_EQ(TextOf("A/Price"), "2000");
  EXPECT_EQ(Offer("A"), "video");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
  EXPECT_EQ(Events(), std::vector<std::string>{R"({"Upgrade":{"Speed":"Coins"}})"});
  EXPECT_TRUE(Object("Canvas/Panel/A").GetComponent<engine::Animator>()->IsInState("lvlup"));
  EXPECT_FALSE(Object("Canvas/Panel/A").GetComponent<engine::ParticleSystem>()->Calls().empty());
}

TEST_F(UpgradePanel, BuyingOneRefreshesTheOthersAndSharedNamesShareTheLevel) {
  // 1500 covers either first raise but not both: after A takes 1000, the remaining 500 is below
  // B's price of 1000.
  Launch(1500);
  EXPECT_EQ(Offer("B"), "cash");
  Click("A/Cash");
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Offer("B"), "video");  // no longer affordable: turned at once
  EXPECT_EQ(TextOf("B/Lvl"), "Lvl.1");
  EXPECT_EQ(TextOf("C/Lvl"), "Lvl.2");  // the other Speed entry
  EXPECT_EQ(Offer("C"), "video");
}

TEST_F(UpgradePanel, UnaffordableFirstRaiseGoesToAVideoAndNeedsTheReward) {
  Launch(999);
  Click("B/Video");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "MenuUpgrade_Income");
  EXPECT_EQ(StoredLevel("Income"), 1);  // not before the reward
  EXPECT_TRUE(Events().empty());
  // Time alone must not grant the raise; only the reward does.
  engine_->Frame(0.5f);
  EXPECT_EQ(StoredLevel("Income"), 1);

  Grant();
  EXPECT_EQ(StoredLevel("Income"), 2);
  // A raise paid for by a video leaves the cash untouched.
  EXPECT_EQ(Coins(), 999);
  EXPECT_EQ(TextOf("B/Lvl"), "Lvl.2");
  EXPECT_EQ(Events(), std::vector<std::string>{R"({"Upgrade":{"Income":"Video"}})"});
}

TEST_F(UpgradePanel, LaterRaisesNeedAVideoWhateverTheCash) {
  Launch(50000);
  Click("A/Cash");
  EXPECT_EQ(Coins(), 49000);
  // The cash raise led to level 2, so three videos lead to 3, 4 and 5. Six frames of 0.3 s make
  // 1.8 s, enough to pass the hub's spacing before the next click.
  for (int expected = 3; expected <= 5; ++expected) {
    Click("A/Video");
    Grant();
    EXPECT_EQ(StoredLevel("Speed"), expected);
    for (int i = 0; i < 6; ++i) engine_->Frame(0.3f);  // the hub spaces rewarded videos 1.5 s apart
  }
  EXPECT_EQ(Coins(), 49000);
  EXPECT_EQ(TextOf("A/Price"), "5000");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 3);
}

// One more raise would overflow the integer, so the level has to stay put on both routes: with the
// panel alive (Speed) and after it is gone (Income).
TEST_F(UpgradePanel, ALevelAtTheIntegerLimitStaysThere) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  Launch(0);
  prefs_->SetInt("UpgradeSpeed", kMax);
  prefs_->SetInt("UpgradeIncome", kMax);
  // Relaunches so that the panel reads the levels just written; the cash stays at 0.
  Launch();
  Click("A/Video");
  Grant();
  EXPECT_EQ(StoredLevel("Speed"), kMax);
  EXPECT_EQ(TextOf("A/Lvl"), "Lvl." + std::to_string(kMax));
  for (int i = 0; i < 6; ++i) engine_->Frame(0.3f);  // the hub spaces rewarded videos 1.5 s apart
  Click("B/Video");
  engine_->LoadSceneNow(0, nullptr);  // the reward raises the stored level without the panel
  Grant();
  EXPECT_EQ(StoredLevel("Income"), kMax);
}

TEST_F(UpgradePanel, CashPurchaseThatTheBalanceCannotCoverIsRefused) {
  Launch(400);
  // Called directly because with 400 the entry shows only its video button, and no click could
  // reach the cash route.
  EXPECT_FALSE(Panel().UpgradeButtons[1].BuyWithCoins());
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(StoredLevel("Income"), 1);
  EXPECT_TRUE(Events().empty());
  Panel().BuyBtn(7);  // no such entry: ignored
  Panel().BuyBtn(-1);
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
}

// The reward must need nothing from the panel that asked for it: the reload destroys that panel
// between the click and the grant, and only the store is left to update.
TEST_F(UpgradePanel, RewardArrivingAfterTheSceneIsGoneStillRaisesTheStoredLevel) {
  Launch(0);
  Click("B/Video");
  engine_->LoadSceneNow(0, nullptr);  // the panel that asked is gone
  Grant();
  EXPECT_EQ(StoredLevel("Income"), 2);
}

TEST_F(UpgradePanel, LevelsPersistAcrossAReloadAndARelaunch) {
  Launch(1000);
  Click("A/Cash");
  Click("B/Video");
  Grant();
  engine_->LoadSceneNow(0, nullptr);
  // The reloaded panel is inactive again. Its labels are read with no frame in between, so
  // enabling alone must fill them in.
  Object("Canvas/Panel").SetActive(true);
  EXPECT_EQ(TextOf("A/Lvl"), "Lvl.2");
  EXPECT_EQ(TextOf("B/Lvl"), "Lvl.2");

  Launch();  // a new process on the same store file
  EXPECT_EQ(TextOf("A/Lvl"), "Lvl.2");
  EXPECT_EQ(TextOf("B/Lvl"), "Lvl.2");
  EXPECT_EQ(TextOf("C/Lvl"), "Lvl.2");
  // The 1000 went on Speed and the video for Income cost nothing, so the new launch finds 0.
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Offer("A"), "video");
}

}  // namespace
}  // namespace game::upgrades_test
