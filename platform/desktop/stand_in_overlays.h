// The SDK stand-ins the desktop shows, each as a source on the overlay (overlay.h): the ad stand-ins'
// screen (full-screen ads as panels whose buttons are the user's choices, banners and MRECs as
// strips), the Android stand-in's toasts, and its vibrator pulses as edge flashes. A later stand-in
// (consent form, rating pop-up) adds its source here, reading its own inspection API.
// Limits: sources see what the stand-ins recorded since the last frame; clearing a record
// (sim::ClearToasts) is noticed and shows nothing.
#pragma once

namespace desktop {

class Overlay;

void AddStandInSources(Overlay& overlay);

}  // namespace desktop
