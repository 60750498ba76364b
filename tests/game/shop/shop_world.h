// The shop's world for its tests: the donut line's scene (the shipped runner with its hands, line and
// main donut, and loose shipped donuts) with a small shop panel of known offers on its canvas, the
// cake-set pop-up, a customer ending with a point to walk to, and, on request, an ad hub whose
// stand-in network has a rewarded video ready or not. Analytics are read back from the event log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/shop/cake_selection_pop_up.h"
#include "game/shop/register_shop.h"
#include "game/shop/shop_system.h"
#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/prefs.h"
#include "platform/sim/event_log.h"
#include "tests/game/runner/line_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::shop_test {

using nlohmann::json;
using runner_test::Ref;

struct Offer {
  const char* state;  // BuyState member name, as content gives it
  int price;
};

// The offers of the test shop's tabs, in tab order (Hands, Jewellery, Donut). Hands item 0 is for
// sale, so a fresh install shows an unowned item selected.
inline const std::vector<std::vector<Offer>>& TestOffers() {
  static const std::vector<std::vector<Offer>> offers = {
      {{"Coins", 300}, {"Unlocked", 0}, {"Coins", 500}, {"Video", 0}, {"Coins", 1000}, {"Video", 0}, {"Selected", 0}},
      {{"Unlocked", 0}, {"Coins", 200}, {"Video", 0}, {"Coins", 400}, {"Video", 0}, {"Coins", 600}, {"Coins", 700}},
      {{"Unlocked", 0}, {"Coins", 100}, {"Video", 0}},
  };
  return offers;
}
inline const char* const kTabNames[] = {"Hands", "Jewellery", "Donut"};

inline std::string ItemPath(int tab, int index) {
  return std::string("Canvas/Shop/") + kTabNames[tab] + "/I" + std::to_string(index);
}

inline json ShopPanel() {
  json tabs = json::array();
  json pages = json::array();
  for (int t = 0; t < 3; ++t) {
    json data = json::array();
    json items = json::array();
    const auto& offers = TestOffers()[static_cast<size_t>(t)];
    for (size_t i = 0; i < offers.size(); ++i) {
      const std::string path = ItemPath(t, static_cast<int>(i));
      data.push_back({{"ref", path}, {"component", "ShopBtn"}});
      items.push_back({{"name", "I" + std::to_string(i)},
                       {"components", json::array({{{"type", "ShopBtn"},
                                                    {"state", offers[i].state},
                                                    {"Price", offers[i].price},
                                                    {"Coins", {{"ref", path + "/Cash/Price"}, {"component", "Text"}}},
                                                    {"VideoBtn", Ref(path + "/Video")},
                                                    {"coinsBtn", Ref(path + "/Cash")},
                                                    {"SelectedBox", Ref(path + "/Frame")}}})},
                       {"children", json::array({{{"name", "Video"}},
                                                 {{"name", "Cash"},
                                                  {"children", json::array({{{"name", "Price"},
                                                                             {"components", json::array({{{"type", "Text"}}})}}})}},
                                                 {{"name", "Frame"}}})}});
    }
    tabs.push_back({{"TabType", kTabNames[t]}, {"Data", data}});
    pages.push_back({{"name", kTabNames[t]}, {"children", items}});
  }
  pages.push_back({{"name", "Notice"}, {"active", false}});
  return {{"name", "Shop"},
          {"active", false},
          {"components", json::array({{{"type", "ShopSystem"}, {"Tabs", tabs}, {"notEnoughCoins", Ref("Canvas/Shop/Notice")}}})},
          {"children", pages}};
}

class ShopWorldTest : public runner_test::LineSceneTest {
 protected:
  ShopWorldTest() {
    sim::EventLog::Instance().ClearMemory();
    for (json& object : scene["objects"]) {
      if (object.value("name", "") == "Canvas") {
        object["children"].push_back(ShopPanel());
        object["children"].push_back(
            {{"name", "PopUp"}, {"active", false}, {"components", json::array({{{"type", "CakeSelectionPopUp"}}})}});
      }
      if (object.value("name", "") == "Game")
        object["components"][0]["cakeUpgradeScreen"] = Ref("Canvas/PopUp");
    }
    scene["objects"].push_back({{"name", "EndPoint"}, {"position", {0, 0, 30}}});
    scene["objects"].push_back(
        {{"name", "Ending"}, {"components", json::array({{{"type", "CustomerEndingRef"}, {"playerPoint", Ref("EndPoint")}}})}});
  }

  // Loads the world and lets the hands' delayed subscription happen.
  void LoadWorld() {
    LoadLine();
    Seconds(0.6f);
  }

  engine::Prefs& Prefs() { return engine.GetPrefs(); }
  ShopSystem& Shop() {
    ShopSystem* shop = ShopSystem::Instance();
    EXPECT_NE(shop, nullptr);
    return *shop;
  }
  Tabs_Data& Tab(int t) { return Shop().Tabs.at(static_cast<size_t>(t)); }
  ShopBtn& Item(int t, int i) {
    ShopBtn* item = Tab(t).Item(i);
    EXPECT_NE(item, nullptr) << ItemPath(t, i);
    return *item;
  }
  void OpenShop() { Object("Canvas/Shop").SetActive(true); }
  void CloseShop() { Object("Canvas/Shop").SetActive(false); }
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  bool ShownSelf(const std::string& path) { return Object(path).ActiveSelf(); }

  // A hub with a stand-in network whose rewarded video is ready or not.
  void AddHub(bool video_ready) {
    engine::GameObject& hub_object = engine.CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine.CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    network_->rewarded_ready = video_ready;
    hub_->Applovin = network_;
    Frames(1);
  }

  // The shop's AppMetrica "Extras" events (the level flow sends others), as their JSON texts.
  static std::vector<std::string> ExtrasEvents() {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "Extras"))
      if (e.Text("json").rfind("{\"Shop\":", 0) == 0) out.push_back(e.Text("json"));
    return out;
  }
  // How Extras ["Shop", category, index] reads.
  static std::string ShopEvent(const std::string& category, int index) {
    return json{{"Shop", {{category, std::to_string(index)}}}}.dump();
  }

  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
};

}  // namespace game::shop_test
