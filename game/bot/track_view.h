// What a bot sees of the track: the things ahead of the runner that matter for steering, each as
// a lateral span on the road with a value for the bot's style (seek or avoid), and the lane choice
// that follows from them. Reads the scene only (pickups, machines in their switched-on variant,
// hazards, flames, narrow sections); never changes it. Limits: straight tracks along +z; things
// are judged by their colliders' world bounds, or a unit span where there is no collider.
#pragma once
#include <cstdint>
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

// Everything on the active track between z_from and z_from + range.
std::vector<TrackThing> ReadTrackAhead(engine::Engine& engine, float z_from, float range);

// The lateral target in -half_width..half_width: the best-valued lane for what lies ahead (nearer
// things count more, staying near `current` is cheap). `overlooked` things are left out.
float BestLane(const std::vector<TrackThing>& things, const BotStyle& style, float z_from, float current,
               float half_width);

}  // namespace game::bot
