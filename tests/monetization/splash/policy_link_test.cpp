// The privacy-policy link (web addresses only) and the one-event-system guard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monetization/connectivity/startup_fixture.h"
#include "monetization/debug/test_ads.h"
#include "monetization/splash/event_system_enabler.h"
#include "monetization/splash/privacy_policy_btn.h"
#include "platform/engine/event_system.h"

namespace monetization::test {
namespace {

using PolicyLinkTest = StartupTest;

// Every way into the privacy page ends at the hub, which holds the one address check.
TEST_F(PolicyLinkTest, OnlyWebAddressesAreOpenedWhicheverWayThePageIsAskedFor) {
  // The accepted rows show that http and https both pass, that the scheme's case does not matter
  // and that a query may follow. The refused rows each break one thing: another scheme, no host
  // after the slashes, a space in the host, a user part before "@", or no scheme at all.
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/p?x=1", true},
      {"file:///data/data/app/secret", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com@evil.example/p", false},
      {"example.com/privacy", false},
  };
  MakeHub();
  PrivacyPolicyBtn& button = eng_.CreateObject("Link").AddComponent<PrivacyPolicyBtn>();
  TestAds& test_ads = eng_.CreateObject("Tests").AddComponent<TestAds>();
  // The lambdas capture by reference, so the button, the test scene component and the fixture must
  // outlive this table.
  const struct {
    const char* name;
    std::function<void()> visit;
  } callers[] = {
      {"policy button", [&] { button.VisitWebsite(); }},
      {"hub", [&] { hub_->VisitPrivacyPolicy(); }},
      {"test scene", [&] { test_ads.ShowPrivacyPolicy(); }},
  };
  for (const auto& caller : callers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(caller.name) + ": " + c.address);
      // Opened addresses add up across visits; without this reset the second accepted row would
      // count 2 instead of 1.
      sim::ClearOpenedUrls();
      // The address is set on the hub alone, so a caller passes only if its visit ends up using
      // the hub's value.
      hub_->PrivacyPolicy = c.address;
      caller.visit();
      EXPECT_EQ(sim::OpenedUrls().size(), c.opened ? 1u : 0u);
    }
  }
}

TEST_F(PolicyLinkTest, EmptyAddressIsReportedByTheHub) {
  MakeHub();
  // No address is assigned after MakeHub, so the visit must end in one toast and open nothing.
  eng_.CreateObject("Link").AddComponent<PrivacyPolicyBtn>().VisitWebsite();
  EXPECT_TRUE(sim::OpenedUrls().empty());
  ASSERT_EQ(sim::ShownToasts().size(), 1u);
  EXPECT_EQ(sim::ShownToasts()[0].text, "PrivacyPolicy is missing!");
}

TEST_F(PolicyLinkTest, SecondEventSystemWithTheGuardSwitchesItselfOff) {
  engine::EventSystem& scene_system = eng_.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
  const struct {
    const char* name;
    bool other_enabled;
    bool ours_enabled;
  } cases[] = {{"another one is up", true, false}, {"it is the only one", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene_system.SetEnabled(c.other_enabled);
    engine::GameObject& persistent = eng_.CreateObject("Persistent");
    // The object stays inactive while it is put together, so the guard does not wake before
    // m_EventSystem points at its system.
    persistent.SetActive(false);
    engine::EventSystem& ours = persistent.AddComponent<engine::EventSystem>();
    persistent.AddComponent<EventSystemEnabler>().m_EventSystem = &ours;
    // Activation is what makes the guard decide: the checks follow with no frame in between, so
    // scene_system must already be in this row's state.
    persistent.SetActive(true);
    EXPECT_EQ(ours.Enabled(), c.ours_enabled);
    EXPECT_EQ(scene_system.Enabled(), c.other_enabled);
    // Removes this row's pair before the next row builds its own, leaving scene_system as the only
    // other event system.
    eng_.Destroy(persistent);
    eng_.Frame(0.1f);
  }
}

}  // namespace
}  // namespace monetization::test
