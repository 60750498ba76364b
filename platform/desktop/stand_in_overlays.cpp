// Overlay sources for the stand-ins in platform/sim.
#include "platform/desktop/stand_in_overlays.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/desktop/overlay.h"
#include "platform/sim/android_sim.h"

namespace desktop {

void AddStandInSources(Overlay& overlay) {
  // Counts of records already shown, shared by the copies std::function may make.
  auto toasts_seen = std::make_shared<size_t>(sim::ShownToasts().size());
  overlay.AddSource([toasts_seen](Overlay& o) {
    const std::vector<sim::ShownToast> toasts = sim::ShownToasts();
    if (toasts.size() < *toasts_seen) *toasts_seen = toasts.size();
    for (size_t i = *toasts_seen; i < toasts.size(); ++i) {
      OverlayItem item;
      item.id = "toast-" + std::to_string(i);
      item.kind = OverlayKind::Toast;
      item.text = toasts[i].text;
      item.seconds = toasts[i].long_duration ? kLongToastSeconds : kShortToastSeconds;
      o.Push(std::move(item));
    }
    *toasts_seen = toasts.size();
  });
  auto pulses_seen = std::make_shared<size_t>(sim::VibratorCalls().size());
  overlay.AddSource([pulses_seen](Overlay& o) {
    const std::vector<sim::VibratorCall> calls = sim::VibratorCalls();
    if (calls.size() < *pulses_seen) *pulses_seen = calls.size();
    for (size_t i = *pulses_seen; i < calls.size(); ++i) {
      // Too short a flash would not be seen; too long would hide the game.
      if (calls[i].kind == sim::VibratorCall::Kind::Vibrate)
        o.Pulse(std::clamp(static_cast<double>(calls[i].milliseconds) / 1000.0, 0.15, 0.6));
    }
    *pulses_seen = calls.size();
  });
}

}  // namespace desktop
