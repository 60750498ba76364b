// Templates placed at run time by the components of placed templates: a template that places
// itself (at once, one frame later, or two at a time) is stopped at the placing bounds with one
// content fault instead of growing without end, ordinary chains are untouched, and the content
// check finds such loops before anything runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/content_loader.h"
#include "platform/engine/log.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Places `what` `copies` times from the chosen hook: as the splash places its panel (Start), as a
// pool fills itself (Awake), or after a frame, as a level's track is placed (a routine).
struct Placer : Component {
  enum class When { kAwake, kStart, kNextFrame };
  std::string what;
  TemplateRef also;
  int copies = 1;
  int when = 0;
  static inline int placed = 0;

  void Place() {
    for (int i = 0; i < copies; ++i)
      if (!what.empty() && GetEngine().Instantiate(what)) ++placed;
    if (also && GetEngine().Instantiate(also.path)) ++placed;
  }
  void Awake() override {
    if (when == static_cast<int>(When::kAwake)) Place();
  }
  void Start() override {
    if (when == static_cast<int>(When::kStart)) Place();
    if (when == static_cast<int>(When::kNextFrame)) StartRoutine(Later());
  }
  Routine Later() {
    co_await NextFrame{};
    Place();
  }
};

class PlacingBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.Component<Placer>("Placer")
        .TemplatePathField("what", &Placer::what)
        .Field("also", &Placer::also)
        .Field("copies", &Placer::copies)
        .Field("when", &Placer::when);
    dir_.Write("build.json", R"({"scenes": ["scenes/main.json"]})");
    dir_.Write("scenes/main.json", R"({"objects": []})");
    Placer::placed = 0;
    previous_ = SetLogHook([this](LogLevel level, std::string_view, std::string_view message) {
      if (level == LogLevel::Error) errors_.emplace_back(message);
    });
  }
  void TearDown() override {
    loader_.reset();
    engine_.reset();
    SetLogHook(previous_);
  }

  // templates/NAME.json: one object carrying a placer.
  void Template(const std::string& name, const std::string& placer_fields) {
    dir_.Write("templates/" + name + ".json",
               R"({"object": {"name": ")" + name + R"(", "components": [{"type": "Placer", )" + placer_fields + "}]}}");
  }
  void Open() {
    loader_ = std::make_unique<ContentLoader>(dir_.Path(), registry_);
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine_->SetContentSource(loader_.get());
  }
  int Frames(int n) {
    int ran = 0;
    for (; ran < n && engine_->ContentFault().empty(); ++ran) engine_->Frame(1.0f / 60);
    return ran;
  }

  testing_support::TempDir dir_;
  ComponentRegistry registry_;
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  std::unique_ptr<ContentLoader> loader_;
  LogHook previous_;
  std::vector<std::string> errors_;
};

TEST_F(PlacingBounds, ATemplatePlacingItselfStopsAtTheBoundWithOneContentFault) {
  const struct {
    const char* name;
    const char* fields;
    int most_placings;  // the run-time placings before the refusal
    const char* bound;
  } cases[] = {
      {"from Start", R"("what": "templates/loop", "when": 1)", Engine::kMaxPlacingDepth - 1, "nested more than 16 deep"},
      {"from Awake", R"("what": "templates/loop", "when": 0)", Engine::kMaxPlacingDepth - 1, "nested more than 16 deep"},
      {"a frame later", R"("what": "templates/loop", "when": 2)", Engine::kMaxPlacingDepth - 1, "nested more than 16 deep"},
      {"two at a time", R"("what": "templates/loop", "when": 1, "copies": 2)", Engine::kMaxPlacingsPerFrame,
       "more than 4096 templates placed in one frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loader_.reset();  // its holding engine was made after the engine: it goes first
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    errors_.clear();
    Placer::placed = 0;
    Template("loop", c.fields);
    Open();
    ASSERT_NE(engine_->Instantiate("templates/loop"), nullptr);
    const int frames = Frames(100);
    EXPECT_LT(frames, 100) << "the run stops on the fault";
    EXPECT_LE(Placer::placed, c.most_placings);
    EXPECT_GE(Placer::placed, Engine::kMaxPlacingDepth - 1);
    EXPECT_NE(engine_->ContentFault().find("placing templates/loop refused"), std::string::npos) << engine_->ContentFault();
    EXPECT_NE(engine_->ContentFault().find(c.bound), std::string::npos) << engine_->ContentFault();
    EXPECT_EQ(errors_.size(), 1u) << "one message, not one per refused placing";
  }
}

TEST_F(PlacingBounds, AnOrdinaryChainOfPlacingsAndManySeparatePlacingsAreNotRefused) {
  // a places b places c, each from Start: three levels deep, as a level places donuts that place
  // their particles.
  Template("a", R"("what": "templates/b", "when": 1)");
  Template("b", R"("what": "templates/c", "when": 2)");
  Template("c", R"("when": 1)");
  Open();
  for (int i = 0; i < Engine::kMaxPlacingDepth + 5; ++i) ASSERT_NE(engine_->Instantiate("templates/a"), nullptr);
  Frames(5);
  EXPECT_EQ(Placer::placed, 2 * (Engine::kMaxPlacingDepth + 5));
  EXPECT_TRUE(engine_->ContentFault().empty()) << engine_->ContentFault();
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PlacingBounds, CheckFindsTemplatesThatPlaceThemselvesAtRunTime) {
  Template("self", R"("what": "templates/self")");
  Template("ping", R"("also": "templates/pong")");
  Template("pong", R"("what": "templates/ping")");
  // Nested in a holder, the placed template leads back to the holder.
  dir_.Write("templates/holder.json",
             R"({"object": {"name": "Holder", "children": [{"template": "templates/inner", "name": "Inner"}]}})");
  Template("inner", R"("what": "templates/holder")");
  Template("fine", R"("what": "templates/leaf")");
  Template("leaf", R"("copies": 0)");
  ContentLoader loader(dir_.Path(), registry_);
  const auto problems = loader.CheckAll();
  std::string all;
  for (const auto& p : problems) all += p.ToString() + "\n";
  EXPECT_NE(all.find("templates/self.json: self: Placer.what: places templates/self at run time, which places "
                     "templates/self again: a loop that never ends (templates/self -> templates/self)"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("(templates/ping -> templates/pong -> templates/ping)"), std::string::npos) << all;
  EXPECT_NE(all.find("templates/inner.json: inner: Placer.what: places templates/holder"), std::string::npos) << all;
  EXPECT_EQ(problems.size(), 3u) << "each loop once, and nothing for fine -> leaf:\n" << all;
}

}  // namespace
}  // namespace engine
