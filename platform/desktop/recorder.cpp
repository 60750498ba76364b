// Script recording.
#include "platform/desktop/recorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace desktop {
namespace {

// Six decimals: well under a pixel on any screen, and the file stays readable.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

void ScriptRecorder::Add(double at, nlohmann::json step) {
  // Steps at equal times apply in file order; a clock never runs backwards, but a step must not
  // sort before one already written.
  double t = std::max(0.0, at);
  if (!steps_.empty()) t = std::max(t, steps_.back()["at"].get<double>());
  step["at"] = t;
  steps_.push_back(std::move(step));
}

void ScriptRecorder::AddPointer(double at, Pointer kind, double x, double y) {
  nlohmann::json step;
  step["pointer"] = kind == Pointer::Down ? "down" : kind == Pointer::Up ? "up" : "move";
  step["x"] = Round6(std::clamp(x, 0.0, 1.0));
  step["y"] = Round6(std::clamp(y, 0.0, 1.0));
  Add(at, std::move(step));
}

void ScriptRecorder::AddBackKey(double at) { Add(at, {{"key", "escape"}}); }

void ScriptRecorder::AddGuiClick(double at, const std::string& label) { Add(at, {{"gui_click", label}}); }

nlohmann::json ScriptRecorder::ToJson() const { return {{"steps", steps_}}; }

bool ScriptRecorder::Save(const std::filesystem::path& file, std::string* error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << ToJson().dump(1) << "\n";
  if (out) return true;
  if (error) *error = "cannot write " + file.string();
  return false;
}

}  // namespace desktop
