// Parsing event feeds.
#include "platform/desktop/feed.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace desktop {

// Checks each event in file order and gives up at the first bad one, so a caller gets either the
// whole feed or nothing. An empty events array is valid and gives an empty list.
std::optional<std::vector<FeedEvent>> ParseFeed(const std::string& text, std::string* error) {
  using nlohmann::json;
  // Lets each check report and return in one statement; error may be null.
  auto fail = [&](const std::string& message) -> std::optional<std::vector<FeedEvent>> {
    if (error) *error = message;
    return std::nullopt;
  };
  // With exceptions off, a syntax error yields a discarded value, tested next.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("feed is not valid JSON");
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    return fail("a feed is {\"events\": [{\"at\": seconds, ...}, ...]}");
  std::vector<FeedEvent> out;
  size_t index = 0;
  for (const json& e : doc["events"]) {
    const std::string where = "event " + std::to_string(index++) + ": ";
    if (!e.is_object()) return fail(where + "an event is an object");
    // The order matters: contains comes first because indexing a const object needs an existing
    // key, and is_number comes before get, which throws on other types.
    if (!e.contains("at") || !e["at"].is_number() || !std::isfinite(e["at"].get<double>()) || e["at"].get<double>() < 0)
      return fail(where + "\"at\" must be a number of seconds, not negative");
    FeedEvent f;
    f.at = e["at"].get<double>();
    using Kind = WindowEvent::Kind;
    // An event carrying several of these keys is read as the first one matched: mouse, then key,
    // then window.
    if (e.contains("mouse")) {
      const json& m = e["mouse"];
      // A value that is not a string compares unequal to all three and ends in the error branch.
      if (m == "down") f.event.kind = Kind::MouseDown;
      else if (m == "move") f.event.kind = Kind::MouseMove;
      else if (m == "up") f.event.kind = Kind::MouseUp;
      else return fail(where + "\"mouse\" is \"down\", \"move\" or \"up\"");
      if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number())
        return fail(where + "a mouse event needs \"x\" and \"y\" in window pixels");
      f.event.position = {e["x"].get<float>(), e["y"].get<float>()};
    } else if (e.contains("key")) {
      if (e["key"] != "escape") return fail(where + "\"key\" is \"escape\"");
      f.event.kind = Kind::BackKey;
    } else if (e.contains("window")) {
      const json& w = e["window"];
      if (w == "focus_lost") f.event.kind = Kind::FocusLost;
      else if (w == "focus_gained") f.event.kind = Kind::FocusGained;
      else if (w == "minimized") f.event.kind = Kind::Minimized;
      else if (w == "restored") f.event.kind = Kind::Restored;
      else return fail(where + "\"window\" is focus_lost, focus_gained, minimized or restored");
    } else {
      return fail(where + "no \"mouse\", \"key\" or \"window\"");
    }
    out.push_back(f);
  }
  // The desktop loop stops at the first event still in the future, so an unsorted one would hold
  // back those behind it. Stability keeps a down and an up written for the same second in that
  // order.
  std::stable_sort(out.begin(), out.end(), [](const FeedEvent& a, const FeedEvent& b) { return a.at < b.at; });
  return out;
}

// Reads the whole file, then puts its name before any parse message, as in "test.json: event 2:
// ...", where events count from 0.
std::optional<std::vector<FeedEvent>> LoadFeed(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read feed " + file.string();
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  std::string message;
  auto parsed = ParseFeed(s.str(), &message);
  if (!parsed && error) *error = file.string() + ": " + message;
  return parsed;
}

}  // namespace desktop
