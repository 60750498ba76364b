// Vibration's two gates (the stored switch, the device's memory) in front of the vibrator service.
#include "game/presentation/vibration.h"

#include "game/core/game_data.h"
#include "platform/android.h"
#include "platform/engine/engine.h"

namespace game {
namespace {

// Devices reporting this much memory or less get no haptics.
constexpr int kMinimumMemoryMb = 2;

}  // namespace

void Vibration::Vibrate(int64_t milliseconds) {
  if (GameData::Vibration() == 0) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->GetDevice().system_memory_mb <= kMinimumMemoryMb) return;
  android::Vibrate(milliseconds);
}

void Vibration::Cancel() { android::CancelVibration(); }

}  // namespace game
