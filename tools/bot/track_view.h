// What a bot sees of the track: the things ahead of the runner that matter for steering, each as
// a lateral span on the road with a value for the bot's style (seek or avoid), and the lane choice
// that follows from them, for a line as wide as its donuts' colliders. Reads the scene only
// (pickups, machines in their switched-on variant, hazards, flames, narrow sections, the line);
// never changes it. Limits: straight tracks along +z; things are judged by their colliders' world
// bounds, or a unit span where there is no collider.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "tools/bot/bot_style.h"

namespace engine {
class Engine;
}

namespace tools::bot {

// An offer (the rewarded magnet, a rewarded machine) is worth nothing until the bot has decided
// to take it (then a GoodMachine) or leave it (then a BadMachine).
enum class ThingKind { GoodMachine, BadMachine, FreeDonut, Cash, Hazard, NarrowSection, MagnetOffer, MachineOffer };

struct TrackThing {
  ThingKind kind;
  float x_min, x_max;  // world x span
  float z;             // world z of its near edge
  uint64_t key;        // stable identity from its place on the track (the same in every run)
  float z_far = z + 1;  // world z of its far edge
};

// What the bot sees from the runner: everything on the active track that the line has still to
// pass (the runner pushes its donuts ahead of it, so a thing matters from when the line's front
// meets it, up to `range` beyond that front, until the runner itself is past), how far the line's
// donuts reach sideways from its x (the farthest edge of their colliders, never less than
// kLineReach, which a line with nothing to measure keeps) and where its front is.
inline constexpr float kLineReach = 0.35f;
struct TrackAhead {
  std::vector<TrackThing> things;
  float line_reach = kLineReach;
  float line_front = 0;  // world z of the front edge of the line's first donut (the runner's z at least)
  // How far from the runner's x a thing may reach and still be touched by every donut of the line:
  // a donut's own half width less how far the line trails sideways behind the runner (negative
  // when it trails further than that: the thing must then reach past the runner's x).
  float sure_reach = kLineReach;
};
TrackAhead ReadTrackAhead(engine::Engine& engine, glm::vec3 runner, float range);

// The lateral target in -half_width..half_width: the best-valued lane for what lies ahead of the
// line's front at `z_from` (nearer things count more; what the line is passing through counts in
// full; staying near `current` is cheap). A lane meets what lies within `reach` of it on either
// side (a hazard or a bad machine one donut grazes), and puts the whole line through a good
// machine only when the machine comes within `sure_reach` of it.
float BestLane(const std::vector<TrackThing>& things, const BotStyle& style, float z_from, float current,
               float half_width, float reach, float sure_reach);

}  // namespace tools::bot
