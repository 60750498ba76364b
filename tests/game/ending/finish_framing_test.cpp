// The finish seen as the player sees it, in the shipped level 1 on a phone and on a tablet: while
// the reaction panel is up, the final customer's face is on screen, large enough to read and clear
// of the panel, and so is the cake on the counter; the reaction that follows (the countdown's
// dance) shows its heart on screen too, clear of the panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/ending/customer_ending.h"
#include "game/runner/donut_reference.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_rect.h"
#include "support/shipped_run.h"
#include "support/temp_dir.h"

namespace game::ending_test {
namespace {

// A round thing on screen, in pixels from the bottom left.
struct Disc {
  glm::vec2 centre{0};
  float radius = 0;
  bool seen = false;
};

struct Framing {
  glm::vec2 screen{0};
  float panel_top = 0;  // the highest edge of the panel's parts
  Disc face, cake, heart;
};

// Samples the view half a second after the panel comes up (the close-up's blend has settled by
// then: it starts two seconds before the panel), and the heart once the reaction shows it.
class FramingProbe final : public engine::Component {
 public:
  Framing* out = nullptr;

  void LateUpdate() override {
    GameManager* gm = GameManager::Instance();
    CustomerEndingRef* ending = CustomerEndingRef::Current();
    engine::Camera* camera = engine::Camera::Main(GetEngine());
    if (!gm || !ending || !camera) return;
    out->screen = {GetEngine().GetScreen().width, GetEngine().GetScreen().height};
    if (gm->endingAnimation && gm->endingAnimation->ActiveInHierarchy()) {
      panel_for_ += GetEngine().GetTime().unscaled_delta_time;
      if (panel_for_ < 0.5f || out->face.seen) return;
      out->panel_top = 0;
      for (engine::RectTransform* r : gm->endingAnimation->GetComponentsInChildren<engine::RectTransform>())
        if (&r->Owner() != gm->endingAnimation.Get() && r->Owner().ActiveInHierarchy() &&
            r->Owner().Name() != "Good" && r->Owner().Name() != "Bad")
          out->panel_top = std::max(out->panel_top, r->ScreenRect().max.y);
      if (engine::Transform* head = ending->Owner().Xform().Find("LastRamp/Customer/Head"))
        out->face = Project(*camera, head->Position(), 0.5f * head->LossyScale().y);
      if (const DonutReference* line = CurrentLine(); line && line->MainCake)
        out->cake = Project(*camera, line->MainCake->Xform().Position() + glm::vec3(0, 0.1f, 0), 0.3f);
    } else if (out->face.seen && !out->heart.seen && ending->heart && ending->heart->ActiveInHierarchy()) {
      out->heart = Project(*camera, ending->heart->Xform().Position(), 0.5f * ending->heart->Xform().LossyScale().y);
    }
  }

 private:
  static Disc Project(const engine::Camera& camera, const glm::vec3& at, float radius) {
    const glm::vec3 c = camera.WorldToScreenPoint(at);
    const glm::vec3 top = camera.WorldToScreenPoint(at + camera.Xform().Rotation() * glm::vec3(0, radius, 0));
    return {{c.x, c.y}, glm::distance(glm::vec2(c), glm::vec2(top)), c.z > camera.near_clip};
  }
  float panel_for_ = 0;
};

// Whole on screen and wholly above the panel.
void ExpectClear(const Disc& d, const Framing& f, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(d.seen) << "in front of the camera";
  EXPECT_GE(d.centre.x - d.radius, 0);
  EXPECT_LE(d.centre.x + d.radius, f.screen.x);
  EXPECT_LE(d.centre.y + d.radius, f.screen.y);
  EXPECT_GE(d.centre.y - d.radius, f.panel_top) << "above the panel, whose top is at " << f.panel_top;
}

class FinishFraming : public ::testing::TestWithParam<const char*> {};

TEST_P(FinishFraming, TheFinalCustomersFaceTheCakeAndTheReactionShowAboveThePanel) {
  testing_support::TempDir dir;
  Framing f;
  testing_support::ShippedRun run{dir.Path() / "data",
                                  std::filesystem::path(DONUT_SOURCE_DIR) / "content/scripts/level1.json", 46,
                                  std::nullopt};
  run.profile = GetParam();
  std::string err;
  ASSERT_EQ(testing_support::RunShipped<FramingProbe>(run, [&](FramingProbe& p) { p.out = &f; }, &err), 0) << err;
  ASSERT_GT(f.screen.x, 0);
  ASSERT_GT(f.panel_top, 0) << "the reaction panel came up";
  ExpectClear(f.face, f, "the face");
  // Large enough to read its expression: a fifth of the screen's width across at least.
  EXPECT_GE(2 * f.face.radius, 0.2f * f.screen.x);
  ExpectClear(f.cake, f, "the cake");
  ExpectClear(f.heart, f, "the dance's heart");
}

INSTANTIATE_TEST_SUITE_P(Phones, FinishFraming, ::testing::Values("default", "tablet"));

}  // namespace
}  // namespace game::ending_test
