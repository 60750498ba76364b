// The level catalogue: spawning loads a level's track asynchronously under the level object, the
// road look and the sky follow the level, the authoring aids lay out gates and work out outlines,
// and every machine and track piece of the shipped content is played in some level or scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core_scene.h"
#include "game/core/draw_gizmose.h"
#include "game/core/multi_env.h"
#include "game/core/position_objects.h"
#include "platform/engine/material.h"
#include "platform/engine/physics.h"
#include "platform/engine/texture.h"

namespace game::core_test {
namespace {

using LevelCatalogue = CoreSceneTest;

TEST_F(LevelCatalogue, TheTrackLoadsOnALaterFrameAsAChildOfTheLevel) {
  // The scene document must be changed before Load() reads it. The extension is added only to show
  // that it is cut off again.
  scene["objects"][1]["children"][0]["components"][0]["Path"] = "templates/levels/L0.asset";
  Load();
  LevelProperties& level = Level(0);
  EXPECT_EQ(level.Path, "templates/levels/L0") << "cut at the first dot";
  EXPECT_FALSE(level.obj) << "the load is asynchronous";
  // A few frames give the pending load time to finish and attach its track.
  Frames(3);
  ASSERT_TRUE(level.obj);
  EXPECT_EQ(level.obj->Name(), "Track L0");
  EXPECT_EQ(level.obj->Xform().Parent(), &level.Xform());
  EXPECT_FALSE(Level(1).obj) << "only the current level is spawned";
}

TEST_F(LevelCatalogue, SpawningAgainReplacesTheTrack) {
  Load();
  Frames(3);
  LevelProperties& level = Level(0);
  // A Ref can still be asked whether its object exists after that object has been destroyed, which
  // a plain pointer could not.
  engine::Ref<engine::GameObject> first = level.obj;
  ASSERT_TRUE(first);
  level.Spawn();
  Frames(3);
  EXPECT_FALSE(first) << "the old track is discarded";
  ASSERT_TRUE(level.obj);
  EXPECT_EQ(level.Xform().ChildCount(), 2u) << "the start marker and one track";
}

// Without its track the runner would run on for ever: a track that is missing or damaged in any
// way is a content fault, which ends the run (donut-sim exits 1, the window shows it).
struct TrackCase {
  // This becomes the last part of the test's name, so it may hold only letters, digits and
  // underscores, and must be unique.
  const char* name;
  std::string text;  // empty: no file at all
};

class DamagedTrack : public CoreSceneTest, public testing::WithParamInterface<TrackCase> {};

TEST_P(DamagedTrack, IsAContentFault) {
  Load();
  // The file is removed or replaced after Load() and before the first frame. The scene itself has
  // loaded well by then, and the damage is met by the track load still under way.
  std::filesystem::remove(dir_.Path() / "templates/levels/L0.json");
  if (!GetParam().text.empty()) dir_.Write("templates/levels/L0.json", GetParam().text);
  Frames(3);
  EXPECT_FALSE(Level(0).obj);
  // The level object stays active; the failure is reported through the content fault, not by
  // switching the level off.
  EXPECT_TRUE(Level(0).Owner().ActiveSelf());
  EXPECT_NE(engine.ContentFault().find("level L0"), std::string::npos) << engine.ContentFault();
  EXPECT_NE(engine.ContentFault().find("templates/levels/L0"), std::string::npos) << engine.ContentFault();
}

// The cases run from no file, through text that is not valid JSON, to valid JSON of the wrong
// shape. 1e400 lies beyond the range of a double, and the 100000 nested brackets would exhaust the
// stack of a reader that recurses without a limit. The nul_byte text needs its explicit length of
// 26, since a string built from the bare literal would end at the nul. The bytes ff and fe never
// occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Tracks, DamagedTrack,
    testing::Values(
        TrackCase{"missing", ""},
        TrackCase{"number_too_large", R"({"object": {"name": "T", "position": [1e400, 0, 0]}})"},
        TrackCase{"nested_deep", std::string(100000, '[') + std::string(100000, ']')},
        TrackCase{"nul_byte", std::string("{\"object\": {\"name\": \"T\0\"}}", 26)},
        TrackCase{"not_utf8", "{\"object\": {\"name\": \"\xff\xfe\"}}"},
        TrackCase{"wrong_types", R"({"object": {"name": "T", "children": 3}})"},
        TrackCase{"wrong_field_type", R"({"object": {"name": "T", "components": [{"type": "BoxCollider", "size": "big"}]}})"},
        TrackCase{"not_a_template", "[]"},
        TrackCase{"cut_short", R"({"object": {"name": "T", "chi)"}),
    [](const testing::TestParamInfo<TrackCase>& p) { return std::string(p.param.name); });

// The counterpart to the damaged cases: with the same scene and the file untouched there is no
// fault, so those faults come from the damage and not from the setup.
TEST_F(LevelCatalogue, AGoodTrackIsNoContentFault) {
  Load();
  Frames(3);
  EXPECT_TRUE(Level(0).obj);
  EXPECT_TRUE(engine.ContentFault().empty()) << engine.ContentFault();
}

TEST_F(LevelCatalogue, TheRoadTakesTheLevelsTextureAndEdgeColour) {
  auto texture = std::make_shared<engine::Texture>(engine::SolidTexture({0, 1, 0, 1}, 2, 2));
  // The texture is registered under the name the level will ask for, so no image file is needed
  // and the same object can be compared below.
  engine.Materials().AddTexture("textures/road_l1.png", texture);
  scene["objects"][1]["children"][1]["components"][0]["RoadTexture"] = "textures/road_l1.png";
  // LevelNo counts from 0, so 1 picks the second level, the one given a texture above.
  Prefs().SetInt("LevelNo", 1);
  Load();
  engine::Material* road = engine.Materials().Get("materials/road").get();
  engine::Material* edge = engine.Materials().Get("materials/road_edge").get();
  EXPECT_EQ(road->MainTexture(), texture);
  EXPECT_EQ(edge->MainColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1));

  // The road material is shared by all levels and is not rebuilt with the scene. Level 1's texture
  // would stay on it unless a level with no texture cleared it. The edge colour's red channel
  // tells the two levels apart, 0.1 and then 0.2.
  Prefs().SetInt("LevelNo", 2);  // a level without a texture clears it
  engine.LoadScene(0);
  Frames(1);
  EXPECT_EQ(road->MainTexture(), nullptr);
  EXPECT_EQ(edge->MainColor(), glm::vec4(0.2f, 0.2f, 0.3f, 1));
}

TEST_F(LevelCatalogue, TheStartMarkerIsAGreySphereAtTheStartPosition) {
  Load();
  // Level 3 is not the current level, so the marker can be worked out without the track being
  // spawned.
  const GizmoOutline marker = Level(3).StartOutline();
  EXPECT_EQ(marker.kind, GizmoOutline::Kind::Sphere);
  EXPECT_FLOAT_EQ(marker.radius, 0.2f);
  EXPECT_EQ(marker.color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(marker.center, glm::vec3(0, 0, 3));
}

class MultiEnvTest : public ::testing::Test {
 protected:
  MultiEnvTest() {
    engine.Materials().Add("materials/sky", std::make_shared<engine::Material>("Sky", "Skybox"));
    env = &engine.CreateObject("Sky").AddComponent<MultiEnv>();
    env->SkyMat = engine::MaterialRef(std::string("materials/sky"));
    // Each sky has its own red, 0, 0.25, 0.5 or 0.75, constant along the gradient, while green
    // goes from 0 to 1 in all four. Red therefore shows which sky was used, and green shows how
    // far along the ramp a pixel lies.
    for (int i = 0; i < 4; ++i) {
      const float c = 0.25f * static_cast<float>(i);
      env->skys.emplace_back(std::vector<engine::ColorKey>{{{c, 0, 0}, 0}, {{c, 1, 1}, 1}},
                             std::vector<engine::AlphaKey>{{1, 0}});
    }
  }
  engine::Engine engine;
  MultiEnv* env = nullptr;
};

TEST_F(MultiEnvTest, AnIndexOutOfRangeUsesTheLastSky) {
  struct Case {
    int index, used;
  };
  // An index below the range also gives the last sky, not the first: -1 and 99 both end at 3.
  const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {-1, 3}, {99, 3}};
  for (const Case& c : cases) {
    env->Set(c.index);
    const engine::Gradient& sky = env->skys[static_cast<size_t>(c.used)];
    // The fog takes the colour from the middle of the chosen gradient.
    EXPECT_EQ(engine.Materials().Settings().fog_color, sky.Evaluate(0.5f)) << c.index;
    auto ramp = engine.Materials().Get("materials/sky")->GetTexture("_RampTex");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->width, 128);
    EXPECT_EQ(ramp->height, 2);
    // Column x is sampled at x / 128, so the last column stands at 127 / 128 and stops just short
    // of the gradient's end. Both rows hold the same colours. The tolerance is one step of an
    // 8-bit channel.
    for (int x : {0, 64, 127})
      for (int y : {0, 1}) EXPECT_NEAR(ramp->Pixel(x, y).g, sky.Evaluate(x / 128.0f).g, 1.0f / 255) << c.index;
    // Green is the same in every sky, so this red check is the one that proves the choice: index
    // 99 must give 0.75.
    EXPECT_NEAR(ramp->Pixel(0, 0).r, 0.25f * static_cast<float>(c.used), 1.0f / 255) << c.index;
  }
}

TEST_F(MultiEnvTest, EveryCallBuildsANewTexture) {
  env->Set(1);
  auto first = engine.Materials().Get("materials/sky")->GetTexture("_RampTex");
  // Even the same index replaces the texture, so a ramp fetched before a Set() call is no longer
  // the one on the material.
  env->Set(1);
  EXPECT_NE(engine.Materials().Get("materials/sky")->GetTexture("_RampTex"), first);
}

class AuthoringAids : public ::testing::Test {
 protected:
  engine::Engine engine;
};

TEST_F(AuthoringAids, GatesAreLaidOutAlongTheTrackAndTheEndPointHalfASpacingOn) {
  engine::GameObject& holder = engine.CreateObject("Gates");
  auto& layout = holder.AddComponent<PositionObjects>();
  // Gate i goes to z = startPos - i * distance, here 10, 4 and -2. The end point lies half a
  // spacing past the last gate, at -2 - 3 = -5.
  layout.startPos = 10;
  layout.distance = 6;
  engine::GameObject* gates[3];
  const glm::vec3 authored[3] = {{5, 5, 5}, {1, 2, 50}, {-2, 0.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    gates[i] = &engine.CreateObject("Gate" + std::to_string(i), &holder.Xform());
    gates[i]->SetTag("Gate");
    gates[i]->Xform().SetPosition(authored[i]);
    // The decoration sits between the first and second gates on purpose. If untagged children were
    // counted, the second gate would land at -2 instead of 4.
    if (i == 0) engine.CreateObject("Decoration", &holder.Xform());  // untagged: left alone
  }
  engine::GameObject& end = engine.CreateObject("End");
  layout.sp = &end;

  layout.PositionChilds();
  ASSERT_EQ(layout.DirectChilds.size(), 3u);
  EXPECT_EQ(layout.DirectChilds[1].Get(), gates[1]);
  // The first gate is centred, losing its authored x and y of 5. Later gates keep theirs and only
  // z is replaced; the end point takes x and y from the last gate.
  EXPECT_EQ(gates[0]->Xform().Position(), glm::vec3(0, 0, 10));
  EXPECT_EQ(gates[1]->Xform().Position(), glm::vec3(1, 2, 4));
  EXPECT_EQ(gates[2]->Xform().Position(), glm::vec3(-2, 0.5f, -2));
  EXPECT_EQ(end.Xform().Position(), glm::vec3(-2, 0.5f, -5));
  EXPECT_EQ(engine.Find("Gates/Decoration")->Xform().Position(), glm::vec3(0));
}

TEST_F(AuthoringAids, OutlinesFollowTheCollider) {
  struct Case {
    const char* what;
    int collider;  // 0 none, 1 box, 2 sphere
    bool obj_position;
    // In the collider rows this is the opposite of the collider's shape, so the outline has to
    // correct it.
    DrawGizmose::Shape shape_before;
    GizmoOutline::Kind kind;
    DrawGizmose::Shape shape_after;
    glm::vec3 center;
    glm::vec3 size;
    float radius;
    bool obj_position_after;
  };
  const glm::vec3 pos{1, 2, 3};
  // A collider decides the shape, and without one the authored shape stays and ObjPosition is
  // switched on. Following the collider, its centre (0, 1, 0) is scaled by 2 to an offset of (0,
  // 2, 0), and the box size (1, 3, 1) becomes (2, 6, 2), while the sphere's radius stays 0.75
  // unscaled. With its own position the outline sits on the object, and a box takes the object's
  // scale as its size.
  const Case cases[] = {
      {"sphere collider", 2, false, DrawGizmose::Shape::Box, GizmoOutline::Kind::Sphere, DrawGizmose::Shape::Sphere,
       pos + glm::vec3(0, 2, 0), {1, 1, 1}, 0.75f, false},
      {"sphere, own position", 2, true, DrawGizmose::Shape::Box, GizmoOutline::Kind::Sphere,
       DrawGizmose::Shape::Sphere, pos, {1, 1, 1}, 1, true},
      {"box collider", 1, false, DrawGizmose::Shape::Sphere, GizmoOutline::Kind::Box, DrawGizmose::Shape::Box,
       pos + glm::vec3(0, 2, 0), {2, 6, 2}, 1, false},
      {"box, own position", 1, true, DrawGizmose::Shape::Sphere, GizmoOutline::Kind::Box, DrawGizmose::Shape::Box, pos,
       {2, 2, 2}, 1, true},
      {"no collider, box", 0, false, DrawGizmose::Shape::Box, GizmoOutline::Kind::Box, DrawGizmose::Shape::Box, pos,
       {2, 2, 2}, 1, true},
      {"no collider, sphere", 0, false, DrawGizmose::Shape::Sphere, GizmoOutline::Kind::Sphere,
       DrawGizmose::Shape::Sphere, pos, {1, 1, 1}, 1, true},
  };
  for (const Case& c : cases) {
    engine::GameObject& o = engine.CreateObject(c.what);
    o.Xform().SetPosition(pos);
    o.Xform().SetLocalScale({2, 2, 2});
    if (c.collider == 1) {
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.center = {0, 1, 0};
      box.size = {1, 3, 1};
    } else if (c.collider == 2) {
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.center = {0, 1, 0};
      sphere.radius = 0.75f;
    }
    auto& gizmo = o.AddComponent<DrawGizmose>();
    gizmo.color = {0, 1, 0, 0.5f};
    gizmo.ObjPosition = c.obj_position;
    gizmo.m_Shape = c.shape_before;
    // Outline() also writes back to the component, so it must run before m_Shape and ObjPosition
    // are compared.
    const GizmoOutline out = gizmo.Outline();
    EXPECT_EQ(out.kind, c.kind) << c.what;
    EXPECT_EQ(gizmo.m_Shape, c.shape_after) << c.what;
    EXPECT_EQ(gizmo.ObjPosition, c.obj_position_after) << c.what;
    EXPECT_NEAR(glm::length(out.center - c.center), 0, 1e-4f) << c.what;
    EXPECT_EQ(out.color, gizmo.color) << c.what;
    // Only the measure that belongs to the kind is compared; the other one in the row is a filler.
    if (c.kind == GizmoOutline::Kind::Box)
      EXPECT_NEAR(glm::length(out.size - c.size), 0, 1e-4f) << c.what;
    else
      EXPECT_FLOAT_EQ(out.radius, c.radius) << c.what;
  }
}

}  // namespace
}  // namespace game::core_test

namespace game::core_test {
namespace {

// Every template a content document names: placements and template fields (the key the level flow
// places, for instance).
void CollectTemplates(const nlohmann::json& v, std::set<std::string>& out) {
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Other strings, numbers and nulls fall through and add nothing.
  if (v.is_string() && v.get<std::string>().rfind("templates/", 0) == 0) {
    out.insert(v.get<std::string>());
  } else if (v.is_object()) {
    // Only the values are followed; a template name used as an object key is not collected.
    for (const auto& [key, child] : v.items()) CollectTemplates(child, out);
  } else if (v.is_array()) {
    for (const auto& child : v) CollectTemplates(child, out);
  }
}

TEST(ShippedLevels, EveryMachineAndTrackPieceIsPlacedSomewhere) {
  namespace fs = std::filesystem;
  const fs::path content = fs::path(DONUT_SOURCE_DIR) / "content";
  std::set<std::string> in_levels, in_scenes;
  // Each entry must be a readable JSON document, since a parse error throws and fails the test.
  for (const auto& e : fs::directory_iterator(content / "levels"))
    CollectTemplates(nlohmann::json::parse(std::ifstream(e.path())), in_levels);
  for (const auto& e : fs::directory_iterator(content / "scenes"))
    CollectTemplates(nlohmann::json::parse(std::ifstream(e.path())), in_scenes);
  int pieces = 0;
  for (const char* folder : {"machines", "track"}) {
    for (const auto& e : fs::directory_iterator(content / "templates" / folder)) {
      // Content names templates without the extension, so the file hammer.json in the track folder
      // is looked up as templates/track/hammer.
      const std::string name = "templates/" + std::string(folder) + "/" + e.path().stem().string();
      ++pieces;
      // Only names written in the level and scene documents count. A piece used solely inside
      // another template is reported here.
      EXPECT_TRUE(in_levels.count(name) || in_scenes.count(name)) << name << " is played nowhere";
    }
  }
  // Without a minimum, empty folders would let the loop pass with nothing checked.
  EXPECT_GT(pieces, 20);
  // These three must appear in a level; being placed in a scene is not enough.
  for (const char* piece : {"templates/track/cake_ring", "templates/track/extra_path_switch", "templates/track/hammer"})
    EXPECT_TRUE(in_levels.count(piece)) << piece;
}

}  // namespace
}  // namespace game::core_test
