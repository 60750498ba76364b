// The shipped content wires consent: the hub's template holds the consent controller as its
// AdmobConsent object, and the privacy-options button's template calls OpenSettings when clicked.
#include <filesystem>

#include "monetization/consent/consent_settings.h"
#include "monetization/register.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/pointer.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_button.h"
#include "platform/register.h"
#include "tests/monetization/consent/consent_test_support.h"

namespace monetization::test {
namespace {

// Instantiates the shipped templates in a bare engine. No frame runs in these tests, so what they
// check is wired by the content or done directly by the click.
class ConsentContentTest : public ConsentTest {
 protected:
  void SetUp() override {
    ConsentTest::SetUp();
    platform::RegisterPlatformComponents(registry_);
    RegisterMonetizationComponents(registry_);
    // The loader is given the registry, so both component sets are registered first; the optional
    // puts off its construction until then.
    loader_.emplace(std::filesystem::path(DONUT_SOURCE_DIR) / "content", registry_);
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    eng_.SetContentSource(&*loader_);
  }
  // Members are destroyed in reverse order: the engine goes first, then the loader it holds by
  // pointer, then the registry the loader was built with.
  engine::ComponentRegistry registry_;
  std::optional<engine::ContentLoader> loader_;
  engine::Engine eng_;
};

TEST_F(ConsentContentTest, TheHubTemplateHoldsTheConsentController) {
  engine::GameObject* root = eng_.Instantiate("templates/monetization/ads_manager");
  ASSERT_NE(root, nullptr);
  AdsManager* hub = root->GetComponent<AdsManager>();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(hub->AdmobConsent);
  AdmobConsentController* controller = hub->AdmobConsent->GetComponent<AdmobConsentController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(FindConsentController(), controller);
  // A hashed test-device id: 32 uppercase hexadecimal digits and an underscore.
  EXPECT_EQ(controller->TestDeviceID.size(), 33u);
  EXPECT_EQ(controller->TestDeviceID.back(), '_');
  // Index 32 is the underscore, so indexes 0 to 31 are all uppercase hexadecimal; a lowercase
  // digit at index 5 would give 5 here.
  EXPECT_EQ(controller->TestDeviceID.find_first_not_of("0123456789ABCDEF"), 32u);
}

TEST_F(ConsentContentTest, ThePrivacyOptionsButtonOpensTheSettings) {
  ASSERT_NE(eng_.Instantiate("templates/monetization/ads_manager"), nullptr);
  engine::GameObject* screen = eng_.Instantiate("templates/monetization/consent_settings");
  ASSERT_NE(screen, nullptr);
  ConsentSettings* settings = screen->GetComponent<ConsentSettings>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->SettingsBtn);
  engine::Button* button = settings->SettingsBtn->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // The handler is called directly, with no hit test or frame. The test connects nothing itself,
  // so the link from button to settings must come from the template.
  button->OnPointerClick(engine::PointerEventData{});
  EXPECT_TRUE(settings->isLoading);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Loading Consent!"});
}

}  // namespace
}  // namespace monetization::test
