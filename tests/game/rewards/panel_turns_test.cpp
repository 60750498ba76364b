// The shipped game at a launch where both welcome-back gifts are due (the short one and the
// three-day one): they take the screen one at a time, the first due first, and the second shows
// once the first is closed. In-process, with a probe that watches both panels every frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/register.h"
#include "monetization/core/ad_constants.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/registry.h"
#include "platform/sim/headless.h"
#include "support/shipped_run.h"
#include "support/temp_dir.h"

namespace game::rewards_test {
namespace {

constexpr const char* kWelcome = "Canvas/MainMenu/Rewards/Welcome";
constexpr const char* kWellcome = "Canvas/MainMenu/Rewards/Wellcome";

class PanelWatch final : public engine::Component {
 public:
  int* both = nullptr;
  std::string* order = nullptr;
  void LateUpdate() override {
    const bool a = GetEngine().Find(kWelcome) != nullptr, b = GetEngine().Find(kWellcome) != nullptr;
    *both += a && b;
    if (a && (order->empty() || order->back() != 'W')) order->push_back('W');
    if (b && (order->empty() || order->back() != 'L')) order->push_back('L');
  }
};

TEST(PanelTurns, TwoWelcomeGiftsDueAtOneLaunchShowOneAtATime) {
  testing_support::TempDir dir;
  {
    auto prefs = engine::Prefs::Open(dir.Path() / "data" / "prefs.db", nullptr);
    ASSERT_TRUE(prefs);
    prefs->SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
    prefs->SetString("WelcomeBackUnlock", "0");  // both started long ago: both due at once
    prefs->SetString("WellcomeBackUnlock", "0");
  }
  int both = 0;
  std::string order;
  const testing_support::ShippedRun run{
      dir.Path() / "data",
      dir.Write("collect.json", std::string(R"({"steps": [{"at": 9, "click": ")") + kWelcome +
                                    R"(/Buttons/Collect"}, {"at": 16, "click": ")" + kWellcome + R"(/Close"}]})"),
      20, "2026-03-02T10:00"};
  std::string err;
  ASSERT_EQ(testing_support::RunShipped<PanelWatch>(run,
                                                    [&](PanelWatch& w) {
                                                      w.both = &both;
                                                      w.order = &order;
                                                    },
                                                    &err),
            0)
      << err;
  EXPECT_EQ(both, 0);
  EXPECT_EQ(order, "WL");
}

}  // namespace
}  // namespace game::rewards_test
