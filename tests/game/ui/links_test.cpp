// Only absolute http and https addresses reach the system's URL handler; every other text is
// refused with a warning. Checked through the two ways a player opens a link: the cross-promotion
// badge and a link in a rich-text label (the filter's own table is in outward_address_test.cpp).
#include <gtest/gtest.h>

#include "game/ui/cross_prom.h"
#include "game/ui/hyperlink_opener.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

struct AddressCase {
  const char* address;
  bool opens;
};

// A badge and a label whose one link points at `address`.
json LinkScene(const std::string& address) {
  json label = UiObject("Label", {0, 0}, {1000, 100},
                        json::array({{{"type", "Text"}, {"text", "<link=\"" + address + "\">Read the terms</link>"},
                                      {"font_size", 40}, {"alignment", "MiddleCenter"}},
                                     {{"type", "HyperlinkOpener"}, {"textMeshPro", Ref("Canvas/Label", "Text")}}}));
  json badge = ButtonObject("Badge", {0, -500}, json::array({Call("Canvas/Badge", "CrossProm", "promoClick")}));
  badge["components"].push_back({{"type", "CrossProm"}, {"Name", "Puzzle"}, {"URL", address}});
  return {{"objects", json::array({EventSystemObject(), CanvasWith(json::array({label, badge}))})}};
}

class LinkLabel : public UiSceneTest {
 protected:
  // A tap on the label's centre. A label is no button: nothing "takes" the click, the text itself
  // reports the link under the release.
  void ClickLabel() {
    engine::EventSystem::Current()->ClickAt(Get<engine::RectTransform>("Canvas/Label").ScreenRect().Center());
  }
};

class LinkClicks : public LinkLabel, public testing::WithParamInterface<AddressCase> {};

TEST_P(LinkClicks, TheBadgeAndTheLabelOpenOnlyWebAddresses) {
  const AddressCase& c = GetParam();
  Load(LinkScene(c.address));
  Frames(1);
  const std::vector<std::string> expected = c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{};

  ClickLabel();
  EXPECT_EQ(sim::OpenedUrls(), expected) << "label";
  sim::ClearOpenedUrls();

  Click("Canvas/Badge");
  EXPECT_EQ(sim::OpenedUrls(), expected) << "badge";
  const std::vector<std::string> events = Events("Extras");
  ASSERT_EQ(events.size(), 1u) << "the click is reported either way";
  EXPECT_NE(events[0].find("Puzzle_Click"), std::string::npos) << events[0];
  EXPECT_EQ(LinesWith("ui", "refused"), c.opens ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Addresses, LinkClicks,
                         testing::Values(AddressCase{"https://store.example/puzzle", true},
                                         AddressCase{"http://example.com/terms", true},
                                         AddressCase{"javascript:alert(1)", false},
                                         AddressCase{"https://example.com@evil.example/p", false},
                                         AddressCase{"file:///sdcard/x", false}));

TEST_F(LinkLabel, AClickBesideTheLinkOrWhileDisabledOpensNothing) {
  Load(LinkScene("https://example.com/terms"));
  Frames(1);
  const engine::UiRect rect = Get<engine::RectTransform>("Canvas/Label").ScreenRect();
  // The label is wider than its centred text: its left end holds no link.
  engine::EventSystem::Current()->ClickAt({rect.min.x + 5, rect.Center().y});
  EXPECT_TRUE(sim::OpenedUrls().empty());
  ClickLabel();
  ASSERT_EQ(sim::OpenedUrls().size(), 1u) << "the centre of the label is on the link";
  sim::ClearOpenedUrls();
  Object("Canvas/Label").GetComponent<HyperlinkOpener>()->SetEnabled(false);
  ClickLabel();
  EXPECT_TRUE(sim::OpenedUrls().empty()) << "a disabled opener does not listen";
}

}  // namespace
}  // namespace game::ui_test
