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

#include "game/bot/bot_style.h"

namespace engine {
class Engine;
}

namespace game::bot {

enum class ThingKind { GoodMachine, BadMachine, FreeDonut, Cash, Hazard, NarrowSection };

struct TrackThing {
  ThingKind kind;
  float x_min, x_max;  // world x span
  float z;             // world z of its near edge
  uint64_t key;        // stable identity from its place on the track (the same in every run)
};

// What the bot sees from the runner: everything on the active track between its z and z + range,
// and how far the line's donuts reach sideways from its x (the farthest edge of their colliders,
// never less than kLineReach, which a line with nothing to measure keeps).
inline constexpr float kLineReach = 0.35f;
struct TrackAhead {
  std::vector<TrackThing> things;
  float line_reach = kLineReach;
};
TrackAhead ReadTrackAhead(engine::Engine& engine, glm::vec3 runner, float range);

// The lateral target in -half_width..half_width: the best-valued lane for what lies ahead (nearer
// things count more, staying near `current` is cheap). A lane takes in what lies within `reach` of
// it on either side.
float BestLane(const std::vector<TrackThing>& things, const BotStyle& style, float z_from, float current,
               float half_width, float reach);

}  // namespace game::bot
