// The anchor mapping from the nine MAX anchors to AdMob's seven positions, as the hub reports it.
#include "monetization/hub/ad_anchor.h"

#include <gtest/gtest.h>

#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {
namespace {

TEST_F(HubTest, AdmobPositionsFollowTheBannerAndMrecAnchors) {
  const struct {
    int anchor;  // as stored in content, so that values outside the enumeration can be tried
    AdmobAdPosition admob;
  } cases[] = {
      {0, AdmobAdPosition::TopLeft},    {1, AdmobAdPosition::Top},         {2, AdmobAdPosition::TopRight},
      {3, AdmobAdPosition::Center},     {4, AdmobAdPosition::Center},      {5, AdmobAdPosition::Center},
      {6, AdmobAdPosition::BottomLeft}, {7, AdmobAdPosition::Bottom},      {8, AdmobAdPosition::BottomRight},
      {9, AdmobAdPosition::Center},     {-1, AdmobAdPosition::Center},     {42, AdmobAdPosition::Center},
  };
  AdsManager& hub = MakeHub(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    hub.BannerPos = static_cast<AdAnchor>(c.anchor);
    hub.MrecPos = static_cast<AdAnchor>(c.anchor);
    EXPECT_EQ(hub.AdmobBannerPos(), c.admob);
    EXPECT_EQ(hub.AdmobMrecPos(), c.admob);
  }
}

}  // namespace
}  // namespace monetization::test
