// A live source of input for a headless run: something (a bot player) that looks at the scene
// between frames and answers with script steps to apply before the next frame, exactly as a
// script's steps would be. The run loop applies and records them, so a driven run can be written
// out as a script and replayed. Relies on script.h's step format; drivers must draw their own
// random numbers (never the engine's), or a replay without the driver would take another course.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  // Before the frame that starts at unscaled time `now`: the steps to apply (each one object of a
  // script's "steps" array, without "at").
  virtual std::vector<nlohmann::json> StepsBefore(engine::Engine& engine, double now) = 0;
  // The driver has nothing more to do: the run ends before the next frame.
  virtual bool Finished() const = 0;
  // What the driver has to say about the run when it ends (one JSON object), or null.
  virtual nlohmann::json Summary() const { return nullptr; }
  // A broken rule of the game the driver watched for (one line), or "": a non-empty answer ends the
  // run before the next frame with exit code 1 and this reason.
  virtual std::string Failure() const { return {}; }
};

// What `donut-sim run --bot NAME` asks for.
struct BotRequest {
  std::string name;
  double skill = 1.0;  // 0 clumsy .. 1 sharp
  uint64_t seed = 1;
  // Stop after completing this many levels in the launch (0: play until the run's time is up).
  int levels = 0;
  // Scales the style's chances to take the game's offers (revive, multiplier, magnet, rewarded
  // machines); each stays at most 1. For seeing how much a balance report leans on them.
  double offers = 1.0;
};

// Builds a driver for a request; null with the reason in *error (which lists the known names when
// the name is unknown).
using BotFactory = std::function<std::unique_ptr<InputDriver>(const BotRequest& request, std::string* error)>;

}  // namespace sim
