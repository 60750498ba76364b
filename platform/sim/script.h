// donut-sim scripts: {"steps": [{"at": seconds, ACTION...}, ...]}, steps applied in time order at the
// start of the first frame whose unscaled time has reached "at". The action set is open: the engine's
// (pointer, click, clock, key) are built in, and later layers add theirs (online, ...). A script is
// validated whole before anything runs. Touches that fall while the app is covered go to whatever
// covers it, not to the game (what the user does on an ad is the "ad_act" step).
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

// The longest run (about 11.5 days of game time) and the shortest frame time a run takes. Past
// them a run's frame count would overflow, or the run would not end on any machine.
inline constexpr double kMaxRunSeconds = 1e6;
inline constexpr double kMinFrameSeconds = 1e-4;

struct ScriptStep {
  double at = 0;
  std::string action;
  nlohmann::json step;  // the whole step object
};

struct Script {
  std::vector<ScriptStep> steps;  // sorted by time, stable for equal times
  double LastStepTime() const { return steps.empty() ? 0.0 : steps.back().at; }
};

class ScriptActions {
 public:
  // Returns an empty string when the step is well formed, else what is wrong with it.
  using Validate = std::function<std::string(const nlohmann::json& step)>;
  using Apply = std::function<void(engine::Engine& engine, const nlohmann::json& step)>;

  // Whether a step is a touch on the game's screen (pointer, click, key, gui_click): such a step
  // reaches nothing while the app is paused (a full-screen ad or another app has the screen); it
  // is logged as covered and does nothing else.
  enum class Reach { Device, Screen };

  // The built-in actions: pointer, click, clock, key.
  ScriptActions();
  void Add(std::string name, Validate validate, Apply apply, Reach reach = Reach::Device);
  bool Has(const std::string& name) const { return actions_.count(name) != 0; }
  std::string ValidateStep(const std::string& name, const nlohmann::json& step) const;
  void ApplyStep(engine::Engine& engine, const ScriptStep& step) const;
  std::vector<std::string> Names() const;
  // A step object's action: its one key other than "at", "x" and "y".
  static std::string StepAction(const nlohmann::json& step);

 private:
  struct Action {
    Validate validate;
    Apply apply;
    Reach reach = Reach::Device;
  };
  std::map<std::string, Action> actions_;
};

// For the checks of step and profile values: "" when v is a number from low to high, else
// "expected " + what.
std::string ExpectNumberIn(const nlohmann::json& v, double low, double high, const char* what);

// Parses and validates a script; nullopt with one message naming the step when it is malformed.
std::optional<Script> ParseScript(const std::string& text, const ScriptActions& actions, std::string* error);
std::optional<Script> LoadScript(const std::filesystem::path& file, const ScriptActions& actions, std::string* error);

}  // namespace sim
