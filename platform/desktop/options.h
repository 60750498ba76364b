// The desktop program's command line:
//   donut [--data DIR] [--content DIR] [--profile NAME] [--seed N] [--size WxH]
//         [--screenshot FILE [--after S]] [--seconds S] [--record FILE] [--stats] [--feed FILE]
// --data defaults to $XDG_DATA_HOME/donut, else ~/.local/share/donut. Times are seconds of the
// engine's unscaled time. --feed (for tests) plays the window events listed in FILE (feed.h).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
  std::filesystem::path data_dir;
  std::filesystem::path content_dir;
  std::string profile = "default";
  uint64_t seed = 1;
  int width = 540, height = 960;  // the window, portrait like the phone
  std::optional<std::filesystem::path> screenshot;  // a PNG of the window, then quit
  double screenshot_after = 1.0;
  std::optional<double> seconds;  // quit after this long
  std::optional<std::filesystem::path> record;  // the session's input as a donut-sim script
  std::optional<std::filesystem::path> feed;
  bool stats = false;
};

extern const char* const kDesktopUsage;

// $XDG_DATA_HOME/donut when set and not empty, else HOME/.local/share/donut, else ./donut-data.
std::filesystem::path DefaultDataDir(const char* xdg_data_home, const char* home);

// args without the program name. Nullopt with a message for bad arguments; *help is set (and
// nullopt returned) for --help.
std::optional<DesktopOptions> ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions defaults,
                                               std::string* error, bool* help);

}  // namespace desktop
