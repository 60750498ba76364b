// The desktop's command line, event feeds, SDL event translation and frame statistics.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/desktop/feed.h"
#include "platform/desktop/frame_stats.h"
#include "platform/desktop/options.h"
#include "platform/desktop/sdl_events.h"

namespace {

using desktop::DesktopOptions;
using desktop::ParseDesktopArgs;

// Calls the desktop's helpers directly with literal input, so neither a window nor an engine is
// needed. The two parsers give a result that tests false on bad input and put the reason in an
// error string, and the tests check both the refusal and a fragment of that reason. The option
// tests start from fixed folders, which keeps the results independent of the user's home. SDL
// events go out through ToSdl and back through FromSdl, while the statistics are compared with
// numbers worked out by hand.
DesktopOptions Defaults() {
  DesktopOptions d;
  d.data_dir = "/home/u/.local/share/donut";
  d.content_dir = "/src/content";
  return d;
}

TEST(DesktopOptions, EveryOptionAndItsDefault) {
  std::string error;
  // Defaults() sets just the two folders, so the 540x960 checked below has to come from the
  // desktop code's own default size.
  auto o = ParseDesktopArgs({}, Defaults(), &error, nullptr);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->width, 540);
  EXPECT_EQ(o->height, 960);
  EXPECT_EQ(o->data_dir, "/home/u/.local/share/donut");
  EXPECT_FALSE(o->screenshot);

  // --after is given along with --screenshot because it is refused on its own, as the next test
  // shows.
  o = ParseDesktopArgs({"--data", "d", "--content", "c", "--profile", "tablet", "--seed", "7", "--size", "600x800",
                        "--screenshot", "s.png", "--after", "2.5", "--seconds", "9", "--record", "r.json", "--stats",
                        "--feed", "f.json"},
                       Defaults(), &error, nullptr);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->data_dir, "d");
  EXPECT_EQ(o->content_dir, "c");
  EXPECT_EQ(o->profile, "tablet");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->width, 600);
  EXPECT_EQ(o->height, 800);
  EXPECT_EQ(*o->screenshot, "s.png");
  EXPECT_EQ(o->screenshot_after, 2.5);
  EXPECT_EQ(*o->seconds, 9);
  EXPECT_EQ(*o->record, "r.json");
  EXPECT_TRUE(o->stats);
  EXPECT_EQ(*o->feed, "f.json");

  bool help = false;
  // A help request also gives no options, so the flag is what tells a caller to print help rather
  // than an error.
  EXPECT_FALSE(ParseDesktopArgs({"--help"}, Defaults(), &error, &help));
  EXPECT_TRUE(help);
}

// "10x10" has the right form but is still refused, so the numbers themselves are checked too. A
// lone --after is refused with a message that names the missing --screenshot.
TEST(DesktopOptions, BadArgumentsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--data"}, "missing value"},         {{"--seed", "x"}, "--seed"},
      {{"--size", "540"}, "--size"},         {{"--size", "10x10"}, "--size"},
      {{"--after", "1"}, "--screenshot"},    {{"--seconds", "-1"}, "--seconds"},
      {{"--fly", "1"}, "unknown option"},    {{"--screenshot", "s", "--after", "soon"}, "--after"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseDesktopArgs(c.args, Defaults(), &error, nullptr)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DesktopOptions, DataFolderFollowsTheXdgVariables) {
  EXPECT_EQ(desktop::DefaultDataDir("/x/data", "/home/u"), "/x/data/donut");
  // An empty variable counts as unset, the same as null; otherwise the folder would become
  // "/donut" at the root.
  EXPECT_EQ(desktop::DefaultDataDir("", "/home/u"), "/home/u/.local/share/donut");
  EXPECT_EQ(desktop::DefaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/donut");
}

TEST(Feed, EventsInTimeOrderAndMalformedOnesNamed) {
  std::string error;
  // The events are written at 2, 1 and 1.5 seconds and must come back as 1, 1.5, 2, so a feed need
  // not be written in order.
  const auto feed = desktop::ParseFeed(R"({"events": [{"at": 2, "key": "escape"},
      {"at": 1, "mouse": "down", "x": 10, "y": 20}, {"at": 1.5, "window": "minimized"}]})",
                                       &error);
  ASSERT_TRUE(feed) << error;
  ASSERT_EQ(feed->size(), 3u);
  EXPECT_EQ((*feed)[0].event.kind, desktop::WindowEvent::Kind::MouseDown);
  EXPECT_EQ((*feed)[0].event.position, glm::vec2(10, 20));
  EXPECT_EQ((*feed)[1].event.kind, desktop::WindowEvent::Kind::Minimized);
  EXPECT_EQ((*feed)[2].event.kind, desktop::WindowEvent::Kind::BackKey);

  const struct {
    const char* text;
    const char* reason;
  } bad[] = {
      {"[", "not valid JSON"},
      {R"({"steps": []})", "a feed is"},
      {R"({"events": [{"mouse": "down", "x": 1, "y": 1}]})", "event 0: \"at\""},
      {R"({"events": [{"at": 1, "mouse": "drag", "x": 1, "y": 1}]})", "\"mouse\" is"},
      {R"({"events": [{"at": 1, "mouse": "up"}]})", "\"x\" and \"y\""},
      {R"({"events": [{"at": 1, "key": "space"}]})", "escape"},
      {R"({"events": [{"at": 1, "window": "closed"}]})", "focus_lost"},
      {R"({"events": [{"at": 1}]})", "no \"mouse\""},
  };
  // The reasons are fragments, so the wording around them may change, but the message must still
  // name the field at fault or the values it accepts.
  for (const auto& c : bad) {
    EXPECT_FALSE(desktop::ParseFeed(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SdlEvents, FedEventsReadBackAsTheSameWindowEvents) {
  using Kind = desktop::WindowEvent::Kind;
  for (Kind kind : {Kind::MouseDown, Kind::MouseMove, Kind::MouseUp, Kind::BackKey, Kind::FocusLost,
                    Kind::FocusGained, Kind::Minimized, Kind::Restored}) {
    // Adds the kind's number to a failure message, since the loop would otherwise hide which kind
    // failed.
    SCOPED_TRACE(static_cast<int>(kind));
    const SDL_Event e = desktop::ToSdl({kind, {100, 50}}, 3);
    const auto back = desktop::FromSdl(e, {2, 2});  // a high-density display: two pixels per unit
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, kind);
    if (kind == Kind::MouseDown || kind == Kind::MouseMove || kind == Kind::MouseUp) {
      // Window units become pixels through the scale: 100 * 2 = 200 and 50 * 2 = 100. The other
      // kinds have no position to compare.
      EXPECT_EQ(back->position, glm::vec2(200, 100));
    }
  }
  SDL_Event right = desktop::ToSdl({Kind::MouseDown, {1, 1}}, 3);
  // Starting from an event that is accepted and changing one field shows that this field alone
  // causes the refusal.
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(desktop::FromSdl(right, {1, 1}));
  SDL_Event repeat = desktop::ToSdl({Kind::BackKey, {}}, 3);
  // A held key sends repeats; if they passed, one long press would count as several back presses.
  repeat.key.repeat = 1;
  EXPECT_FALSE(desktop::FromSdl(repeat, {1, 1}));
}

// Nearest rank picks a real sample and never interpolates: the rank is the fraction times the
// count, rounded up. For 4, 1, 3, 2 the median is rank 2 of the sorted values, so 2 and not 2.5,
// and p99 is rank 4 (3.96 rounded up). No samples give zeros.
TEST(FrameStats, NearestRankMedianAndP99) {
  const struct {
    std::vector<double> samples;
    double median, p99;
  } cases[] = {
      {{}, 0, 0},
      {{5}, 5, 5},
      {{4, 1, 3, 2}, 2, 4},
  };
  for (const auto& c : cases) {
    const desktop::Summary s = desktop::Summarise(c.samples);
    EXPECT_EQ(s.median, c.median);
    EXPECT_EQ(s.p99, c.p99);
  }
  std::vector<double> hundred;
  // Filled from 100 down to 1, so a summary that forgot to sort would give 51 as the median. The
  // p99 is the 99th value, not the maximum.
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(desktop::Summarise(hundred).median, 50);
  EXPECT_EQ(desktop::Summarise(hundred).p99, 99);

  desktop::FrameStats stats;
  // Logic time comes first, then render time. Each column is ranked by itself, so the printed
  // medians 0.5 and 10 come from different frames.
  stats.Add(1.5, 10);
  stats.Add(0.5, 30);
  std::ostringstream out;
  stats.Print(out);
  EXPECT_EQ(out.str(),
            "stats: frames 2\n"
            "stats: logic_ms median 0.500 p99 1.500\n"
            "stats: render_ms median 10.000 p99 30.000\n");
}

}  // namespace
