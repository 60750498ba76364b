// The settings panel's switches and buttons.
#include "game/ui/settings_panel.h"

#include "game/core/game_data.h"
#include "game/presentation/sound_manager.h"
#include "game/presentation/vibration.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// The switch methods change the stored setting and then call UpdateBtns, which reads it back and
// brings sprites, music and vibration into line. Start makes the same refresh, so the panel opens
// on the stored state.
void BttonsOnOff::Show(bool on) const {
  if (engine::Image* image = btn.Get()) image->sprite = on ? OnState : OffState;
}

void SettingsPanel::showSettings() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::ButtonClick, 1);
  Owner().SetActive(true);
}

void SettingsPanel::VibBtn() {
  // Stored before the refresh, which reads the value back; the other order would show the old
  // sprite.
  GameData::SetVibration(GameData::Vibration() == 1 ? 0 : 1);
  UpdateBtns();
}

void SettingsPanel::SoundBtn() {
  GameData::SetSoundVolume(GameData::SoundVolume() == 1 ? 0 : 1);
  UpdateBtns();
}

void SettingsPanel::close() {
  Owner().SetActive(false);
  // Without a timer the panel simply closes.
  if (monetization::AdTimer* timer = monetization::AdTimer::Instance()) timer->ShowInterstitial("CrossButton");
}

void SettingsPanel::PrivacyPolicyLink() {
  if (monetization::AdsManager* hub = monetization::AdsManager::Instance())
    hub->VisitPrivacyPolicy();
  else
    engine::LogWarning("ui", "privacy policy: no ads hub in this run");
}

void SettingsPanel::UpdateBtns() {
  _Vibration.Show(GameData::Vibration() == 1);
  // One reading drives both the sprite and the music volume, so the two agree.
  const bool sound_on = GameData::SoundVolume() == 1;
  Music.Show(sound_on);
  if (SoundManager* sound = SoundManager::Instance())
    if (engine::AudioSource* bg = sound->BgSound.Get()) bg->SetVolume(sound_on ? 1.0f : 0.0f);
  // Cancelled first; the other order would cut off the new pulse.
  Vibration::Cancel();
  Vibration::Vibrate(50);
}

}  // namespace game
