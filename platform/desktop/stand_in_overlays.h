// The SDK stand-ins the desktop shows, each as a source on the overlay (overlay.h): the ad stand-ins'
// screen (full-screen ads as panels whose buttons are the user's choices, banners and MRECs as
// strips), the Android stand-in's toasts, its vibrator pulses as edge flashes, and the consent
// form as a panel of choices. A later stand-in (rating pop-up) adds its source here, reading its own
// inspection API.
// Limits: sources see what the stand-ins recorded since the last frame; clearing a record
// (sim::ClearToasts) is noticed and shows nothing.
#pragma once

namespace desktop {

class Overlay;

void AddStandInSources(Overlay& overlay);

}  // namespace desktop
