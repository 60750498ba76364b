// Script parsing and the built-in actions.
#include "platform/sim/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/log.h"
#include "platform/engine/pointer.h"
#include "platform/engine/ui_graphic.h"  // what covers a clicked object
#include "platform/engine/ui_rect.h"

namespace sim {
namespace {

using nlohmann::json;

// The type is tested first because get<double> throws on a value that is not a number. Both ends
// are included.
bool IsFraction(const json& v) { return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0; }

// Script coordinates are fractions of the screen from the top-left; the engine's are pixels from
// the bottom-left.
glm::vec2 ToPixels(const engine::Screen& screen, double x, double y) {
  // On a 1080 by 1920 screen, x 0.5 and y 0.25 become (540, 1440): a quarter down from the top is
  // three quarters up from the bottom.
  return {static_cast<float>(x * screen.width), static_cast<float>((1.0 - y) * screen.height)};
}

}  // namespace

// Each action pairs a check with an effect. ParseScript runs the check on every step before
// returning a script, so the effects read their fields without testing them again; a step from
// elsewhere must be just as well formed.
ScriptActions::ScriptActions() {
  Add(
      "pointer",
      [](const json& s) -> std::string {
        const json& kind = s["pointer"];
        if (kind != "down" && kind != "move" && kind != "up") return "\"pointer\" is \"down\", \"move\" or \"up\"";
        // Presence is tested before access, because operator[] on a const object must not be given
        // a missing key.
        if (!s.contains("x") || !s.contains("y") || !IsFraction(s["x"]) || !IsFraction(s["y"]))
          return "a pointer step needs \"x\" and \"y\" between 0 and 1";
        return "";
      },
      [](engine::Engine& e, const json& s) {
        engine::PointerEvent ev;
        const std::string kind = s["pointer"].get<std::string>();
        ev.kind = kind == "down" ? engine::PointerEvent::Kind::Down
                  : kind == "up" ? engine::PointerEvent::Kind::Up
                                 : engine::PointerEvent::Kind::Move;
        ev.position = ToPixels(e.GetScreen(), s["x"].get<double>(), s["y"].get<double>());
        e.GetInput().QueuePointer(ev);
      },
      Reach::Screen);
  Add(
      "click",
      [](const json& s) -> std::string {
        if (!s["click"].is_string() || s["click"].get<std::string>().empty())
          return "\"click\" is the path of an object, such as \"Canvas/Menu/Play\"";
        return "";
      },
      [](engine::Engine& e, const json& s) {
        const std::string path = s["click"].get<std::string>();
        engine::GameObject* target = e.Find(path);
        if (!target) {
          engine::LogWarning("script", "click: no active object " + path);
          return;
        }
        // Through the event system, as a tap at the object's centre would go: whatever covers it
        // takes the click. Straight to the object only when there is no event system or no rect.
        engine::EventSystem* events = engine::EventSystem::Current();
        // Another engine's event system knows nothing of this engine's objects, so it is treated
        // as absent.
        if (events && &events->GetEngine() != &e) events = nullptr;
        if (events && target->GetComponent<engine::RectTransform>()) {
          engine::GameObject* took = events->Click(*target);
          if (!took) {
            // The click has already found no taker; this second lookup only serves the warning,
            // telling a target hidden under another graphic from one that does not take clicks.
            const engine::Graphic* top =
                events->Raycast(target->GetComponent<engine::RectTransform>()->ScreenRect().Center());
            const bool covered = top && !top->Owner().Xform().IsChildOf(target->Xform());
            engine::LogWarning("script", "click: nothing at the centre of " + path + " takes clicks" +
                                             (covered ? " (covered by " + top->Owner().Path() + ")" : ""));
          } else if (!took->Xform().IsChildOf(target->Xform()) && !target->Xform().IsChildOf(took->Xform()))
            engine::LogWarning("script", "click: " + path + " is covered; " + took->Path() + " took the click");
          return;
        }
        // This path skips the test for covering objects, so the log says that the click was not an
        // ordinary tap.
        engine::LogWarning("script", "click: " + path +
                                         (events ? " is not a UI object" : ": no event system") +
                                         "; delivering the click to it directly");
        if (!engine::ClickObject(*target)) engine::LogWarning("script", "click: " + path + " does not take clicks");
      },
      Reach::Screen);
  // Moves the device clock to a local date and time; it runs on from there.
  Add(
      "clock",
      [](const json& s) -> std::string {
        const json& v = s["clock"];
        return v.is_string() && engine::ParseClockText(v.get<std::string>())
                   ? ""
                   : "\"clock\" is a local date and time, such as \"2026-12-24T09:30\"";
      },
      [](engine::Engine& e, const json& s) {
        // The current unscaled time is passed along as the moment at which the new date and time
        // holds.
        if (auto t = engine::ParseClockText(s["clock"].get<std::string>()))
          e.GetDevice().clock.Set(*t, e.GetTime().unscaled_time);
      });
  Add(
      "key",
      [](const json& s) -> std::string { return s["key"] == "escape" ? "" : "\"key\" is \"escape\""; },
      [](engine::Engine& e, const json&) {
        // Press and release are queued together, in this order, so one step is a whole key stroke
        // and leaves no key held.
        e.GetInput().QueueKey(engine::Key::Escape, true);
        e.GetInput().QueueKey(engine::Key::Escape, false);
      },
      Reach::Screen);
}

void ScriptActions::Add(std::string name, Validate validate, Apply apply, Reach reach) {
  // Adding a name that exists replaces the earlier action, built-in ones included.
  actions_[std::move(name)] = {std::move(validate), std::move(apply), reach};
}

std::string ScriptActions::ValidateStep(const std::string& name, const json& step) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? "unknown action \"" + name + "\"" : it->second.validate(step);
}

// An unknown action is ignored here, since ParseScript has already rejected it for scripts. The
// pause is tested now and not while parsing, because it depends on how the run went.
void ScriptActions::ApplyStep(engine::Engine& engine, const ScriptStep& step) const {
  auto it = actions_.find(step.action);
  if (it == actions_.end()) return;
  if (it->second.reach == Reach::Screen && engine.Paused()) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", step.at);
    engine::LogInfo("script", "covered: the " + step.action + " step at " + at +
                                  " s went to the screen over the game (a full-screen ad or another app)");
    return;
  }
  it->second.apply(engine, step.step);
}

// Unlike ParseScript, this does not check that there is a single action. Keys are kept in sorted
// order, so with both "click" and "key" it returns "click"; with none it returns "".
std::string ScriptActions::StepAction(const nlohmann::json& step) {
  for (const auto& [key, v] : step.items())
    if (key != "at" && key != "x" && key != "y") return key;
  return "";
}

std::vector<std::string> ScriptActions::Names() const {
  std::vector<std::string> names;
  for (const auto& [n, a] : actions_) names.push_back(n);
  return names;
}

// Stops at the first problem and returns no partial script. error may be null, and it is written
// only on failure.
std::optional<Script> ParseScript(const std::string& text, const ScriptActions& actions, std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<Script> {
    if (error) *error = message;
    return std::nullopt;
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return fail("script is not valid JSON (at byte " + std::to_string(e.byte) +
                "); a script is {\"steps\": [{\"at\": seconds, ...}, ...]}");
  } catch (const json::exception& e) {  // out_of_range: a number too large for a double (1e400)
    return fail(std::string("script is not valid JSON (") + e.what() +
                "); a script is {\"steps\": [{\"at\": seconds, ...}, ...]}");
  }
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array())
    return fail("a script is {\"steps\": [{\"at\": seconds, ...}, ...]}");
  for (const auto& [key, v] : doc.items())
    if (key != "steps") return fail("unknown script key \"" + key + "\"");
  Script script;
  size_t index = 0;
  for (const json& s : doc["steps"]) {
    // Steps are counted from 0 in file order, before sorting, so the first one listed is "step 0".
    const std::string where = "step " + std::to_string(index++);
    if (!s.is_object()) return fail(where + ": a step is an object");
    // The order of the tests matters: presence, then type, then value, as each later one relies on
    // those before it. Both 0 and kMaxRunSeconds are accepted.
    if (!s.contains("at") || !s["at"].is_number() || !std::isfinite(s["at"].get<double>()) ||
        s["at"].get<double>() < 0 || s["at"].get<double>() > kMaxRunSeconds)
      return fail(where + ": \"at\" must be a number of seconds from 0 to 1000000");
    std::string action;
    for (const auto& [key, v] : s.items()) {
      if (key == "at" || key == "x" || key == "y") continue;
      if (!actions.Has(key)) {
        std::string known;
        for (const std::string& n : actions.Names()) known += (known.empty() ? "" : ", ") + n;
        return fail(where + ": unknown action \"" + key + "\"; the actions are " + known);
      }
      // A step with both "click" and "key" fails here, naming the two, because their order within
      // one step would be undefined.
      if (!action.empty()) return fail(where + ": one action per step (\"" + action + "\" and \"" + key + "\")");
      action = key;
    }
    if (action.empty()) return fail(where + ": no action");
    if (std::string problem = actions.ValidateStep(action, s); !problem.empty()) return fail(where + ": " + problem);
    // The loop above let the coordinates pass under any action; now that the action is known, they
    // are refused for all but "pointer".
    if ((s.contains("x") || s.contains("y")) && action != "pointer")
      return fail(where + ": \"x\" and \"y\" belong to pointer steps");
    script.steps.push_back({s["at"].get<double>(), action, s});
  }
  // Steps may be written in any order, but LastStepTime takes the last one as the latest.
  // Stability keeps a "down" ahead of an "up" written after it with the same "at".
  std::stable_sort(script.steps.begin(), script.steps.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, const ScriptActions& actions, std::string* error) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  // Some systems open a directory as a stream without an error, so it is ruled out separately. The
  // error_code overloads keep these queries from throwing.
  if (!in || std::filesystem::is_directory(file, ec)) {
    if (error)
      *error = "--script: cannot read " + file.string() + (std::filesystem::exists(file, ec) ? "" : " (no such file)") +
               "; use --script FILE with a readable script file";
    return std::nullopt;
  }
  std::stringstream text;
  // An empty file yields empty text, which ParseScript then reports as invalid JSON.
  text << in.rdbuf();
  std::string message;
  auto script = ParseScript(text.str(), actions, &message);
  if (!script && error) *error = file.string() + ": " + message;
  return script;
}

std::string ExpectNumberIn(const nlohmann::json& v, double low, double high, const char* what) {
  // Both bounds are included. For 1.5 with bounds 0 and 1 and what "a number from 0 to 1", the
  // answer is "expected a number from 0 to 1".
  return v.is_number() && v.get<double>() >= low && v.get<double>() <= high ? "" : std::string("expected ") + what;
}

}  // namespace sim
