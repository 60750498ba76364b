// The floating cash labels and the coin bursts with the shipped templates on a loaded UI scene:
// the label pool (filled once, reused, skipped when exhausted), the label's text, colour and screen
// point, coins flying to the cash counter with their sound and haptic pulses, the coin count rules,
// and coins without a target.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>

#include "../presentation/feedback_scene.h"
#include "game/economy/cash_anim.h"
#include "game/economy/coins_generator.h"
#include "game/economy/move_coins.h"
#include "platform/engine/camera.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui.h"

namespace game::feedback_test {
namespace {

// Fixture the tests share: LoadUi builds the scene, a test calls Generate on one of the two pools,
// and the helpers then read back labels, coins, vibrator calls and audio events. Tests judge the
// pools by which pooled objects are active.
class CashEffectsTest : public FeedbackScene {
 protected:
  // The templates are registered before any scene loads, because LoadUi refers to them by path.
  // The label and coin templates are listed too, although LoadUi places neither of them itself.
  CashEffectsTest() {
    for (const char* t : {"economy/cash_counter", "economy/cash_label", "economy/cash_labels", "economy/coin",
                          "economy/coins_generator", "presentation/sound_manager"})
      ShippedTemplate(t);
    ShippedFile("audio/clips.json");
  }
  // Camera, canvas with the counter, the label pool and the coin generator (with optional
  // overrides), a donut in the world and the sound manager.
  void LoadUi(json label_overrides = json::object(), json coin_overrides = json::object()) {
    // Written after the caller's overrides arrive, so an endingPosition passed in is replaced. A
    // test that wants no target has to clear the field on the generator after loading.
    coin_overrides["endingPosition"] = Ref("UI/Cash/Icon");
    json ui{{"name", "UI"},
            {"components", json::array({{{"type", "Canvas"}}})},
            {"children", json::array({{{"template", "templates/economy/cash_counter"}, {"name", "Cash"}},
                                      {{"template", "templates/economy/cash_labels"},
                                       {"name", "Labels"},
                                       {"overrides", {{"CashAnim", label_overrides}}}},
                                      {{"template", "templates/economy/coins_generator"},
                                       {"name", "Coins"},
                                       {"overrides", {{"CoinsGenerator", coin_overrides}}}}})}};
    // The positions matter to the tests: the donut's x of 3 is off the track's centre line, which
    // lets them tell a label that drops x from a coin that keeps it.
    Load(json{{"objects", json::array({{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 4, -10}},
                                        {"components", json::array({{{"type", "Camera"}}})}},
                                       ui,
                                       {{"name", "Donut"}, {"position", {3, 1, 6}}},
                                       {{"template", "templates/presentation/sound_manager"}, {"name", "Sound"}}})}});
    Frames(1);
  }
  // Returns one entry per slot in pool order, empty slots included as null, so callers can check
  // both the pool's size and which slot was reused.
  std::vector<CashAmount*> Labels() {
    std::vector<CashAmount*> out;
    for (const auto& slot : Get<CashAnim>("UI/Labels").PollingArray) out.push_back(slot.Get());
    return out;
  }
  std::vector<CashAmount*> ShownLabels() {
    std::vector<CashAmount*> out;
    for (CashAmount* l : Labels())
      if (l && l->Owner().ActiveSelf()) out.push_back(l);
    return out;
  }
  CoinsGenerator& Generator() { return Get<CoinsGenerator>("UI/Coins"); }
  std::vector<MoveCoins*> ActiveCoins() {
    std::vector<MoveCoins*> out;
    for (const auto& slot : Generator().PollingArray)
      if (slot && slot->Owner().ActiveSelf()) out.push_back(slot.Get());
    return out;
  }
  // Counts plain vibrations of exactly this length; each comparison adds 0 or 1. The log
  // accumulates, so a test with several bursts must clear it between them.
  static size_t Pulses(int64_t ms) {
    size_t n = 0;
    for (const sim::VibratorCall& c : sim::VibratorCalls()) n += c.kind == sim::VibratorCall::Kind::Vibrate && c.milliseconds == ms;
    return n;
  }
  // Runs until no coin is in flight (at most `limit` seconds); returns each coin's last position.
  std::map<MoveCoins*, glm::vec3> FlyAll(float limit = 10) {
    std::map<MoveCoins*, glm::vec3> last;
    const double until = engine.GetTime().time + limit;
    bool any = true;
    // A burst need not show a coin on its first frame, so an empty map keeps the loop going. Once
    // a coin has been seen, the first frame with none active ends it. If no coin ever appears, the
    // time limit ends it and the map comes back empty.
    while (engine.GetTime().time < until && (any || last.empty())) {
      engine.Frame(kFrame);
      const auto coins = ActiveCoins();
      any = !coins.empty();
      // Only active coins are recorded, so each entry keeps the position from the last frame its
      // coin was visible. The map's size is therefore the number of different coins that flew.
      for (MoveCoins* c : coins) last[c] = c->Xform().Position();
    }
    return last;
  }
  // When volume is given it receives the value of the last matching event, and stays untouched if
  // there is none.
  int OneShots(const std::string& clip, float* volume = nullptr) {
    int n = 0;
    for (const engine::AudioEvent& e : engine::AudioLog::Global().Events())
      if (e.kind == engine::AudioEventKind::OneShot && e.clip == clip) {
        ++n;
        if (volume) *volume = e.volume;
      }
    return n;
  }
};

TEST_F(CashEffectsTest, TheLabelPoolIsFilledOnceWithHiddenLabels) {
  // The number of null entries sets the pool's size: three empty slots must come back as three
  // different labels.
  LoadUi({{"PollingArray", {nullptr, nullptr, nullptr}}});
  const std::vector<CashAmount*> labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  std::set<CashAmount*> distinct(labels.begin(), labels.end());
  EXPECT_EQ(distinct.size(), 3u);
  for (CashAmount* l : labels) {
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->Owner().ActiveSelf());
    EXPECT_EQ(l->Xform().Parent(), &Object("UI/Labels").Xform());
  }
  // Hiding and showing the pool enables it a second time. The child count must stay at 3, where a
  // second fill would leave more.
  Object("UI/Labels").SetActive(false);
  Object("UI/Labels").SetActive(true);
  EXPECT_EQ(Object("UI/Labels").Xform().ChildCount(), 3u);
  EXPECT_EQ(CashAnim::Instance(), &Get<CashAnim>("UI/Labels"));
}

TEST_F(CashEffectsTest, ALabelShowsTheSignedAmountInItsColourAtTheObjectsScreenPoint) {
  struct Case {
    ObjectType type;
    int val;
    std::string text;
    glm::vec4 color;
  };
  LoadUi();
  const auto& cam = Get<engine::Camera>("Main Camera");
  engine::Transform& donut = Object("Donut").Xform();
  // The type picks the colour and Bad also negates the amount: 15 becomes $-15, while -5 becomes
  // $5 and is still red.
  for (const Case& c : {Case{ObjectType::Bad, 15, "$-15", {1, 0, 0, 1}}, Case{ObjectType::Good, 20, "$20", {0, 1, 0, 1}},
                        Case{ObjectType::Bad, -5, "$5", {1, 0, 0, 1}}}) {
    SCOPED_TRACE(c.text);
    // Hides the label of the previous case, so that exactly one is shown when this case is
    // checked.
    for (CashAmount* l : ShownLabels()) l->DisableObject();
    Get<CashAnim>("UI/Labels").Generate(donut, c.val, c.type);
    EXPECT_TRUE(ShownLabels().empty());  // shown after 0.025 s
    RunFor(0.03f);
    const auto shown = ShownLabels();
    ASSERT_EQ(shown.size(), 1u);
    const engine::Text& text = *shown[0]->txt;
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.color, c.color);
    // The world x is dropped: the label sits over the track's centre line at the object's depth.
    const glm::vec3 screen = cam.WorldToScreenPoint({0, 1, 6});
    EXPECT_NEAR(shown[0]->Xform().Position().x, screen.x, 0.01f);
    EXPECT_NEAR(shown[0]->Xform().Position().y, screen.y, 0.01f);
  }
}

TEST_F(CashEffectsTest, AmountsPaidTogetherStackUpwardInsteadOfPilingOnOneSpot) {
  LoadUi({{"PollingArray", {nullptr, nullptr, nullptr}}});
  CashAnim& pool = Get<CashAnim>("UI/Labels");
  engine::Transform& donut = Object("Donut").Xform();
  // All three requests come in the same frame for the same object, so without stacking they would
  // share one screen point.
  for (int i = 0; i < 3; ++i) pool.Generate(donut, 10, ObjectType::Good);
  RunFor(0.03f);
  const auto shown = ShownLabels();
  ASSERT_EQ(shown.size(), 3u);
  std::vector<float> ys;
  for (CashAmount* l : shown) ys.push_back(l->Xform().Position().y);
  // Sorted because the labels come in pool order, and the check is about the gaps between heights,
  // not about which slot sits highest.
  std::sort(ys.begin(), ys.end());
  const float height = 90;  // the shipped label's, on a canvas of scale 1
  EXPECT_NEAR(ys[1] - ys[0], height, 0.01f) << "the second one label-height above the first";
  EXPECT_NEAR(ys[2] - ys[1], height, 0.01f);
  for (CashAmount* l : shown) EXPECT_EQ(l->Xform().Position().x, shown[0]->Xform().Position().x);
}

TEST_F(CashEffectsTest, LabelsReturnToThePoolAfterTheirAnimationAndAreReused) {
  LoadUi({{"PollingArray", {nullptr, nullptr}}});
  CashAnim& pool = Get<CashAnim>("UI/Labels");
  engine::Transform& donut = Object("Donut").Xform();
  for (int i = 0; i < 3; ++i) pool.Generate(donut, 10, ObjectType::Good);
  RunFor(0.1f);
  EXPECT_EQ(ShownLabels().size(), 2u);  // the third found no free label

  // Taken once the pool is in use, so the final comparison shows that reuse creates no object.
  const size_t objects = engine.ObjectCount();
  RunFor(1.5f);  // the shipped label's own animation ends by hiding it
  EXPECT_TRUE(ShownLabels().empty());
  pool.Generate(donut, 7, ObjectType::Good);
  RunFor(0.05f);
  const auto shown = ShownLabels();
  ASSERT_EQ(shown.size(), 1u);
  // With both labels free again, the search starts from the first slot rather than going on after
  // the last one used.
  EXPECT_EQ(shown[0], Labels()[0]);
  EXPECT_EQ(shown[0]->txt->text, "$7");
  EXPECT_EQ(engine.ObjectCount(), objects);
}

TEST_F(CashEffectsTest, CoinsFlyToTheCashCounterWithOneSoundAndAPulseEach) {
  LoadUi();
  const size_t objects = engine.ObjectCount();
  // A null target sends the coins to endingPosition, which LoadUi points at the counter's icon.
  Generator().Generate(nullptr, 3);
  const std::map<MoveCoins*, glm::vec3> last = FlyAll();
  ASSERT_EQ(last.size(), 3u);
  const glm::vec3 counter = Object("UI/Cash/Icon").Xform().Position();
  for (const auto& [coin, at] : last) {
    // The recorded position is from the last visible frame, hence a tolerance of half a unit
    // instead of equality.
    EXPECT_NEAR(at.x, counter.x, 0.5f);
    EXPECT_NEAR(at.y, counter.y, 0.5f);
    EXPECT_TRUE(coin->Arrived());
    EXPECT_FALSE(coin->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(coin->Xform().LocalScale().x, 0.0f);
  }
  float volume = 0;
  // The sound belongs to the burst and the pulse to the coin: three coins give one cash_move and
  // three 10 ms vibrations.
  EXPECT_EQ(OneShots("cash_move", &volume), 1);
  EXPECT_FLOAT_EQ(volume, 0.2f);
  EXPECT_EQ(Pulses(10), 3u);
  EXPECT_EQ(engine.ObjectCount(), objects);  // the pool made everything up front
}

TEST_F(CashEffectsTest, ACountReplacesTheBurstSizeForLaterBurstsAndMinusOneKeepsIt) {
  LoadUi();
  struct Step {
    int coins;
    size_t launched;
  };
  // The steps share one generator, so order matters: 5 launches five, 1 replaces that size, and
  // both -1 steps repeat the 1 rather than going back to 5 or the shipped size.
  for (const Step& s : {Step{5, 5}, Step{1, 1}, Step{-1, 1}, Step{-1, 1}}) {
    SCOPED_TRACE(s.coins);
    // Without this the second step would count 5 + 1 = 6 pulses instead of 1.
    sim::ClearVibratorCalls();
    Generator().Generate(nullptr, s.coins);
    // Waiting for the burst to end also returns its coins to the pool before the next step needs
    // them.
    FlyAll();
    EXPECT_EQ(Pulses(10), s.launched);
  }
}

TEST_F(CashEffectsTest, AnExhaustedPoolEndsTheBurstEarly) {
  LoadUi(json::object(), {{"PollingArray", {nullptr, nullptr}}});
  // Six coins are asked for with two slots: two fly and the other four are dropped, not queued
  // until a coin is free.
  Generator().Generate(nullptr, 6);
  EXPECT_EQ(FlyAll().size(), 2u);
  EXPECT_EQ(Pulses(10), 2u);
}

TEST_F(CashEffectsTest, CoinsFlyToTheScreenPointOfAWorldTarget) {
  LoadUi();
  // The flag lives on each coin, not on the generator, and must be set before the burst so that
  // the target's position is converted to a screen point.
  for (const auto& slot : Generator().PollingArray) slot->IsWordPosition = true;
  Generator().Generate(&Object("Donut"), 2);
  // The full world position is used here, x included, unlike the cash labels.
  const glm::vec3 screen = Get<engine::Camera>("Main Camera").WorldToScreenPoint({3, 1, 6});
  for (const auto& [coin, at] : FlyAll()) {
    EXPECT_NEAR(at.x, screen.x, 0.5f);
    EXPECT_NEAR(at.y, screen.y, 0.5f);
  }

}

TEST_F(CashEffectsTest, CoinsWithoutATargetStayWhereTheyAppeared) {
  // Each coin appears at a random offset of at most randomDifference from the generator, stays
  // there, then shrinks and hides.
  LoadUi();
  // Cleared after loading because LoadUi always fills it in; with a null argument as well, the
  // coins have no target at all.
  Generator().endingPosition = nullptr;
  Generator().Generate(nullptr, 3);
  std::map<MoveCoins*, glm::vec3> appeared;
  std::map<MoveCoins*, glm::vec3> last;
  while (appeared.empty() || !ActiveCoins().empty()) {
    engine.Frame(kFrame);
    for (MoveCoins* c : ActiveCoins()) {
      // emplace ignores a coin already in the map, so this keeps its first position while the next
      // line keeps overwriting the latest one. Comparing the two shows whether it moved.
      appeared.emplace(c, c->Xform().Position());
      last[c] = c->Xform().Position();
    }
  }
  ASSERT_EQ(appeared.size(), 3u);
  const glm::vec3 centre = Object("UI/Coins").Xform().Position();
  std::set<float> xs;
  for (const auto& [coin, at] : appeared) {
    EXPECT_EQ(last[coin], at);
    // The bound holds for each axis separately, so a coin may lie farther than 60 from the centre
    // along a diagonal.
    EXPECT_LE(std::abs(at.x - centre.x), 60.0f);
    EXPECT_LE(std::abs(at.y - centre.y), 60.0f);
    xs.insert(at.x);
    EXPECT_FALSE(coin->Owner().ActiveSelf());
  }
  // Three different x values show that each coin draws its own offset instead of sharing one per
  // burst.
  EXPECT_EQ(xs.size(), 3u);
}

TEST_F(CashEffectsTest, CoinsArriveSilentlyWithTheVibrationSwitchOff) {
  // Set before the scene loads, so the switch is already off when the scene's objects start.
  engine.GetPrefs().SetInt("Vibration", 0);
  LoadUi();
  Generator().Generate(nullptr, 2);
  // The coins must still fly; otherwise an empty vibrator log would prove nothing.
  EXPECT_EQ(FlyAll().size(), 2u);
  EXPECT_TRUE(sim::VibratorCalls().empty());
}

}  // namespace
}  // namespace game::feedback_test
