// Registration of the engine's own component types for content files.
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/particles.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"
#include "platform/engine/render.h"
#include "platform/engine/ui.h"

namespace engine {

// Fills the registry that content files are read against: the colliders and the rigid body are
// bound here, each content key tied to a member pointer, and the other modules then add their own
// types to the same registry.
void RegisterEngineComponents(ComponentRegistry& r) {
  // Collider itself is not registered here, so both collider chains list its is_trigger and center
  // beside their own field.
  r.Component<BoxCollider>("BoxCollider")
      .Field("is_trigger", &Collider::is_trigger)
      .Field("center", &Collider::center)
      .Field("size", &BoxCollider::size);
  r.Component<SphereCollider>("SphereCollider")
      .Field("is_trigger", &Collider::is_trigger)
      .Field("center", &Collider::center)
      .Field("radius", &SphereCollider::radius);
  r.Component<Rigidbody>("Rigidbody")
      .Field("is_kinematic", &Rigidbody::is_kinematic)
      .Field("use_gravity", &Rigidbody::use_gravity)
      .Field("velocity", &Rigidbody::velocity)
      .Field("constraints", &Rigidbody::constraints);
  RegisterRenderComponents(r);
  RegisterAnimatorComponents(r);
  RegisterParticleComponents(r);
  RegisterAudioComponents(r);
  RegisterUiComponents(r);
}

}  // namespace engine
