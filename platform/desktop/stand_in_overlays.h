// The SDK stand-ins the desktop shows, each as a source on the overlay (overlay.h): the ad stand-ins'
// screen (full-screen ads as panels whose buttons are the user's choices, the same as the "ad_act"
// script step, and banners and MRECs as
// strips), the Android stand-in's toasts, its vibrator pulses as edge flashes, and the consent
// form as a panel of choices. A later stand-in (rating pop-up) adds its source here, reading its own
// inspection API.
// Limits: sources see what the stand-ins recorded since the last frame; clearing a record
// (sim::ClearToasts) is noticed and shows nothing.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>

namespace desktop {

class Overlay;

// on_user_step hears what the user did on an ad's panel as the donut-sim step that does the same
// ({"ad_act": {"max": "close_early"}}), for the recording; it may be empty.
void AddStandInSources(Overlay& overlay, std::function<void(const nlohmann::json& step)> on_user_step = {});

}  // namespace desktop
