// The buttons a player could press right now: enabled, interactable buttons whose rect centre is
// on screen and whose tap there would reach the button itself (nothing covers it). Shared by the
// bot players; reads the scene through the event system's raycast and changes nothing. Limits:
// only the centre is tried, so a button covered there but free elsewhere is not offered.
#pragma once
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace tools::bot {

struct ShownButton {
  engine::GameObject* obj;
  double x, y;  // the rect's centre, fractions from the top-left
  bool video;   // a rewarded-video button
};

// In scene order; empty without an event system of this engine.
std::vector<ShownButton> ShownButtons(engine::Engine& engine);

}  // namespace tools::bot
