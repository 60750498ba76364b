// A fixed list of window events for tests (--feed FILE): the desktop pushes each onto SDL's event
// queue when the engine's unscaled time reaches it, so it takes the same path as a real mouse or
// keyboard (sdl_events.h, input_map.h). Format:
//   {"events": [{"at": 1.0, "mouse": "down", "x": 270, "y": 600},   // down, move or up
//               {"at": 2.5, "key": "escape"},
//               {"at": 3.0, "window": "focus_lost"}]}   // focus_lost, focus_gained, minimized, restored
// x, y are window pixels from the top-left. Events are kept in time order (stable for equal times).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/input_map.h"  // WindowEvent

namespace desktop {

struct FeedEvent {
  double at = 0;
  WindowEvent event;
};

// Nullopt with a message naming the event when the text is malformed.
std::optional<std::vector<FeedEvent>> ParseFeed(const std::string& text, std::string* error);
std::optional<std::vector<FeedEvent>> LoadFeed(const std::filesystem::path& file, std::string* error);

}  // namespace desktop
