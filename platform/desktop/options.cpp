// Command-line parsing for the desktop program.
#include "platform/desktop/options.h"

#include <charconv>
#include <cstdlib>

namespace desktop {
namespace {

// The whole string must be a number: strtod stops at the first character it can't use, so "1.5s"
// leaves end short of the string's end and fails. An empty string would pass that test and is
// refused separately. The two comparisons also turn away infinity and NaN. out is written even
// when the result is false.
bool ParseSeconds(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && out >= 0 && out < 1e7;
}

// from_chars takes no leading space or sign for an unsigned type and reports overflow through ec,
// so "-1", "+1" and a 30-digit number all fail. The ptr test rejects trailing characters, as in
// "12x".
bool ParseU64(const std::string& s, uint64_t& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
// height and fails. w and h are written only when both sides pass.
bool ParseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!ParseU64(s.substr(0, x), a) || !ParseU64(s.substr(x + 1), b)) return false;
  // The range is tested on the 64-bit values, which keeps the casts to int below from overflowing.
  if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

const char* const kDesktopUsage =
    "usage: donut [--data DIR] [--content DIR] [--profile NAME] [--seed N] [--size WxH]\n"
    "             [--screenshot FILE [--after S]] [--seconds S] [--record FILE] [--stats] [--feed FILE]\n"
    "  --data DIR         the install's folder (default $XDG_DATA_HOME/donut or ~/.local/share/donut)\n"
    "  --content DIR      scenes, templates and data (default: the source tree's content)\n"
    "  --profile NAME     content/profiles/NAME.json (default: default)\n"
    "  --size WxH         window size (default 540x960)\n"
    "  --screenshot FILE  save a PNG of the window after S seconds of game time (--after, default 1) and quit\n"
    "  --seconds S        quit after S seconds of game time\n"
    "  --record FILE      write the session's input as a donut-sim script\n"
    "  --stats            print frame-time statistics at exit\n"
    "  --feed FILE        (tests) play the window events listed in FILE as if from the mouse and keyboard\n";

std::filesystem::path DefaultDataDir(const char* xdg_data_home, const char* home) {
  if (xdg_data_home && *xdg_data_home) return std::filesystem::path(xdg_data_home) / "donut";
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "donut";
  return "donut-data";
}

// o starts as the caller's defaults and each flag overwrites its field, so a repeated flag's last
// value wins. error and help may be null.
std::optional<DesktopOptions> ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions o,
                                               std::string* error, bool* help) {
  auto fail = [&](std::string message) -> std::optional<DesktopOptions> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  bool after_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Arguments are read left to right, so a bad one before --help is reported instead. No error
    // text is set here; *help tells the two nullopt results apart.
    if (flag == "--help" || flag == "-h") {
      if (help) *help = true;
      return std::nullopt;
    }
    if (flag == "--stats") {
      o.stats = true;
      continue;
    }
    if (i + 1 >= args.size()) return fail("missing value for " + flag);
    // Moves past the value, whatever it looks like: in "--data --stats" the folder is "--stats".
    const std::string& value = args[++i];
    if (flag == "--data") {
      o.data_dir = value;
    } else if (flag == "--content") {
      o.content_dir = value;
    } else if (flag == "--profile") {
      o.profile = value;
    } else if (flag == "--seed") {
      if (!ParseU64(value, o.seed)) return fail("--seed takes a whole number");
    } else if (flag == "--size") {
      if (!ParseSize(value, o.width, o.height)) return fail("--size takes WIDTHxHEIGHT, 64 to 8192 pixels each");
    } else if (flag == "--screenshot") {
      o.screenshot = value;
    } else if (flag == "--after") {
      if (!ParseSeconds(value, o.screenshot_after)) return fail("--after takes a number of seconds");
      after_given = true;
    } else if (flag == "--seconds") {
      double s = 0;
      if (!ParseSeconds(value, s)) return fail("--seconds takes a number of seconds");
      o.seconds = s;
    } else if (flag == "--record") {
      o.record = value;
    } else if (flag == "--feed") {
      o.feed = value;
    } else {
      return fail("unknown option " + flag);
    }
  }
  // Tested after the loop so that --after may come before --screenshot.
  if (after_given && !o.screenshot) return fail("--after goes with --screenshot");
  if (o.data_dir.empty()) return fail("no data folder");
  return o;
}

}  // namespace desktop
