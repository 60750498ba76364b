// The menu and UI-helper types by their content names (the C++ member names).
#include "game/ui/register_ui.h"

#include "game/ui/auto_move.h"
#include "game/ui/auto_rotate.h"
#include "game/ui/cross_prom.h"
#include "game/ui/enable_later.h"
#include "game/ui/enable_with_delay.h"
#include "game/ui/hyperlink_opener.h"
#include "game/ui/move_to_wards.h"
#include "game/ui/move_ui.h"
#include "game/ui/panel_guard.h"
#include "game/ui/privacy_policy.h"
#include "game/ui/rotator.h"
#include "game/ui/settings_panel.h"
#include "game/ui/show_ads.h"
#include "game/ui/show_rewarded_ad.h"
#include "game/ui/splash.h"
#include "game/ui/value_interpolater.h"
#include "platform/engine/registry.h"

namespace game {

// Ties content names to member pointers of the menu and helper types, one chained entry per type.
// Struct entries describe records held inside components, and File entries mark strings that name
// files, here sprites. The quoted names are what content refers to, so renaming a C++ member must
// leave its string alone. State that the components build up while running has no entry.
void RegisterUiComponents(engine::ComponentRegistry& r) {
  // The record type of SettingsPanel's _Vibration and Music fields below.
  r.Struct<BttonsOnOff>("BttonsOnOff")
      .Field("btn", &BttonsOnOff::btn)
      .File("OnState", &BttonsOnOff::OnState, engine::FileKind::Sprite)
      .File("OffState", &BttonsOnOff::OffState, engine::FileKind::Sprite);
  // UpdateBtns has no entry, so content can't call it by name; Start runs it instead.
  r.Component<SettingsPanel>("SettingsPanel")
      .Method("showSettings", &SettingsPanel::showSettings)
      .Method("VibBtn", &SettingsPanel::VibBtn)
      .Method("SoundBtn", &SettingsPanel::SoundBtn)
      .Method("close", &SettingsPanel::close)
      .Method("PrivacyPolicyLink", &SettingsPanel::PrivacyPolicyLink)
      .Field("_Vibration", &SettingsPanel::_Vibration)
      .Field("Music", &SettingsPanel::Music);

  r.Component<Splash>("Splash")
      .Method("Accept", &Splash::Accept)
      .Method("VisitWebsite", &Splash::VisitWebsite)
      .Field("PolicyPanel", &Splash::PolicyPanel)
      .Field("LoadingPanel", &Splash::LoadingPanel)
      .Field("LoadingBar", &Splash::LoadingBar)
      .Field("LoadingDuration", &Splash::LoadingDuration)
      .Field("SceneToLoadIndex", &Splash::SceneToLoadIndex);
  // Start attaches Accept to AcceptBtn in code through the Splash reference, so that button needs
  // no call set up in content.
  r.Component<PrivacyPolicy>("PrivacyPolicy")
      .Field("Splash", &PrivacyPolicy::Splash)
      .Field("AcceptBtn", &PrivacyPolicy::AcceptBtn)
      .Field("temp", &PrivacyPolicy::temp)
      .Field("index", &PrivacyPolicy::index);

  r.Component<CrossProm>("CrossProm")
      .Method("promoClick", &CrossProm::promoClick)
      .Field("Name", &CrossProm::Name)
      .Field("Txt", &CrossProm::Txt)
      .File("IconsSp", &CrossProm::IconsSp, engine::FileKind::Sprite)
      .Field("icon", &CrossProm::icon)
      .Field("URL", &CrossProm::URL)
      .Field("Popup", &CrossProm::Popup);
  // OpenLink is not registered as a method because OnEnable subscribes it to the label's link
  // clicks.
  r.Component<HyperlinkOpener>("HyperlinkOpener").Field("textMeshPro", &HyperlinkOpener::textMeshPro);

  // Start already attaches ShowRewarded to a Button on the same object; a content call from that
  // button as well would ask for two videos per click. PanelName and Location together form the
  // placement: "Shop" and "Top" give "Shop_Top".
  r.Component<ShowRewardedAd>("ShowRewardedAd")
      .Method("ShowRewarded", &ShowRewardedAd::ShowRewarded)
      .Field("customPanel", &ShowRewardedAd::customPanel)
      .Field("PanelName", &ShowRewardedAd::PanelName)
      .Field("Location", &ShowRewardedAd::Location)
      .Field("OnRewarded", &ShowRewardedAd::OnRewarded)
      .Field("OnFail", &ShowRewardedAd::OnFail);
  r.Component<ShowAds>("ShowAds").Field("Placement", &ShowAds::Placement);

  // The list of buttons hidden by the guard is left out, as LateUpdate fills and empties it.
  r.Component<PanelGuard>("PanelGuard").Field("panels", &PanelGuard::panels).Field("buttons", &PanelGuard::buttons);
  r.Component<EnableLater>("EnableLater").Field("obj", &EnableLater::obj).Field("time", &EnableLater::time);
  // The same string names this record and the list field of EnableWithDelay. Times add up along
  // the list: entries of 1 and 2 seconds appear about 1 and 3 seconds after enabling.
  r.Struct<ObjectsToShow>("ObjectsToShow").Field("obj", &ObjectsToShow::obj).Field("time", &ObjectsToShow::time);
  r.Component<EnableWithDelay>("EnableWithDelay").Field("ObjectsToShow", &EnableWithDelay::ObjectsToShow);

  // The spelling "TargetPostion" is part of the content name and must stay as it is.
  r.Component<MoveUi>("MoveUi")
      .Field("TargetPostion", &MoveUi::TargetPostion)
      .Field("delay", &MoveUi::delay)
      .Field("curve", &MoveUi::curve);
  // No fields: the flight time is a private member, and both end points are taken when the flight
  // begins.
  r.Component<MoveToWards>("MoveToWards");
  r.Component<Rotator>("Rotator")
      .Field("Path", &Rotator::Path)
      .Field("m_transform", &Rotator::m_transform)
      .Field("m_tag", &Rotator::m_tag)
      .Field("Duration", &Rotator::Duration);
  r.Component<AutoRotate>("AutoRotate")
      .Field("Axis", &AutoRotate::Axis)
      .Field("UpDown", &AutoRotate::UpDown)
      .Field("behavior", &AutoRotate::behavior);
  r.Component<AutoMove>("AutoMove")
      .Field("m_AmplitudeX", &AutoMove::m_AmplitudeX)
      .Field("m_AmplitudeY", &AutoMove::m_AmplitudeY)
      .Field("m_AmplitudeZ", &AutoMove::m_AmplitudeZ)
      .Field("m_VelocityX", &AutoMove::m_VelocityX)
      .Field("m_VelocityY", &AutoMove::m_VelocityY)
      .Field("m_VelocityZ", &AutoMove::m_VelocityZ);

  // For components elsewhere in the game that hold a step detector as an editor field.
  r.Struct<ValueInterpolater>("ValueInterpolater")
      .Field("m_value", &ValueInterpolater::m_value)
      .Field("m_margin", &ValueInterpolater::m_margin);
}

}  // namespace game
