// Writes what a desktop session fed the game as a donut-sim script, so that the session replays
// headless with `donut-sim run --script FILE`: pointer down/move/up as fractions of the screen from
// the top-left, the back key as key steps, debug GUI clicks as gui_click steps and the buttons of an
// ad's panel as ad_act steps, each at the
// engine's unscaled time when it was queued (a step applies before the frame that starts there).
// Limits: focus and pause changes are not script steps and are not recorded.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace desktop {

class ScriptRecorder {
 public:
  enum class Pointer { Down, Move, Up };

  // x, y are fractions of the screen from the top-left; values outside 0..1 are clamped.
  void AddPointer(double at, Pointer kind, double x, double y);
  void AddBackKey(double at);
  void AddGuiClick(double at, const std::string& label);
  // A step of the stand-ins (what the user did on an ad's panel), as it stands.
  void AddStep(double at, nlohmann::json step) { Add(at, std::move(step)); }

  size_t StepCount() const { return steps_.size(); }
  // {"steps": [...]} in the order added.
  nlohmann::json ToJson() const;
  bool Save(const std::filesystem::path& file, std::string* error) const;

 private:
  void Add(double at, nlohmann::json step);
  nlohmann::json steps_ = nlohmann::json::array();
};

}  // namespace desktop
