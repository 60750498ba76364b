// The presentation types by their content names (the C++ member names).
#include "game/presentation/register_presentation.h"

#include "game/presentation/animation_controll.h"
#include "game/presentation/animation_handler.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/play_animation.h"
#include "game/presentation/sound_manager.h"
#include "platform/engine/registry.h"

namespace game {

// Describes the particle, sound and animation types to the registry so that content can fill their
// tables and settings and call their methods by name. Enums are given as name and number pairs,
// row structs as their editable fields, and components as fields plus the methods that buttons and
// events may call. State that the components manage while running is left unregistered.
void RegisterPresentationComponents(engine::ComponentRegistry& r) {
  r.Enum<ParticleType>("ParticleType", ParticleTypeNames());
  // particleHolder is left out because spawnParticles fills it at run time.
  r.Struct<ParticleClass>("ParticleClass").Field("Type", &ParticleClass::Type).Field("Particle", &ParticleClass::Particle);
  r.Component<ParticleManager>("ParticleManager").Field("particleData", &ParticleManager::particleData);

  r.Enum<SoundType>("SoundType", SoundTypeNames());
  // canSound is left out too: it is the re-trigger guard, which PlayOnShot closes and its timer
  // opens again.
  r.Struct<SoundClass>("SoundClass").Field("Type", &SoundClass::Type).Field("clip", &SoundClass::clip);
  r.Component<SoundManager>("SoundManager")
      .Field("soundData", &SoundManager::soundData)
      .Field("OneShotSound", &SoundManager::OneShotSound)
      .Field("BgSound", &SoundManager::BgSound);

  // These pairs repeat the enum's values by hand, so a change to AnimationType must be made here
  // as well.
  r.Enum<AnimationHandler::AnimationType>("AnimationType",
                                          {{"Enter", 0}, {"Fade", 1}, {"Close", 2}, {"UpgradingArrow", 3}});
  r.Component<AnimationHandler>("AnimationHandler")
      .Method("EnterOnly", &AnimationHandler::EnterOnly)
      .Method("FadeOnly", &AnimationHandler::FadeOnly)
      .Method("CloseOnly", &AnimationHandler::CloseOnly)
      .Method("Arrow", &AnimationHandler::Arrow)
      .Field("type", &AnimationHandler::type)
      .Field("time", &AnimationHandler::time)
      .Field("Loop", &AnimationHandler::Loop)
      .Field("PlayOnAwake", &AnimationHandler::PlayOnAwake)
      .Field("curve", &AnimationHandler::curve)
      .Field("canvasGroup", &AnimationHandler::canvasGroup)
      .Field("rect", &AnimationHandler::rect)
      .Field("callBack", &AnimationHandler::callBack);

  r.Enum<AnimationControll::animTypes>("animTypes", {{"Close", 0}, {"Pressed", 1}});
  // Both methods play the state named by Anim, but only OnClick goes on to raise OnDelayClick
  // after the delay.
  r.Component<AnimationControll>("AnimationControll")
      .Method("OnClick", &AnimationControll::OnClick)
      .Method("CloseOnly", &AnimationControll::CloseOnly)
      .Field("btn", &AnimationControll::btn)
      .Field("animator", &AnimationControll::animator)
      .Field("Anim", &AnimationControll::Anim)
      .Field("delay", &AnimationControll::delay)
      .Field("OnDelayClick", &AnimationControll::OnDelayClick);

  // The animator reference is not a field here because Animate fetches it from its own object at
  // each play.
  r.Component<PlayAnimation>("PlayAnimation").Method("Animate", &PlayAnimation::Animate).Field("animNo", &PlayAnimation::animNo);
}

}  // namespace game
