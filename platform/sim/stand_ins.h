// The stand-ins' share of a launch, in one place for both front ends and the content check: the
// device-profile sections they read ("ads", "consent", "network"), their script steps, and their
// answer point after each engine frame (ads, remote configuration, consent, connectivity, in that
// order). A stand-in added later joins here once.
#pragma once

namespace engine {
class Engine;
struct DeviceProfile;
}  // namespace engine

namespace sim {

class ScriptActions;

// Lets device profiles carry the stand-ins' sections, so that loading and checking a profile checks
// them. Idempotent.
void AddStandInProfileSections();
// Each section the profile has, before the engine's first frame.
void ApplyStandInProfile(const engine::DeviceProfile& profile);
// The stand-ins' script steps.
void AddStandInScriptActions(ScriptActions& actions);
// Main thread, after each Engine::Frame: every answer due by the engine's unscaled time is
// delivered before this returns, so a seeded run hears each callback in the same frame every time.
void PumpStandIns(engine::Engine& engine);

}  // namespace sim
