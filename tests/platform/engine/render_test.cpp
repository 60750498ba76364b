// Render data: what a renderer shows with shared materials, private copies and property blocks;
// material files (good ones, and bad ones whose errors name the file and field); renderers and
// render settings from scene content; and the camera's mappings between world and screen.
#include "platform/engine/render.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>  // stbi_write_png, for a texture fixture

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Reads back what renderers, materials, render settings and cameras report, with no picture drawn
// or compared. The renderer tests put MeshRenderer components on objects of a real engine, change
// a material, private copy or property block, and then check the effective values. The content
// tests go further back: they write JSON into a temporary folder, load it as a scene and query the
// objects that result. The camera tests stand apart, with their own fixture and a portrait screen,
// and compare projected points with values worked out from the field of view. A log capture in the
// renderer fixture lets tests count error lines.
constexpr glm::vec4 kDough{1, 0.8f, 0.6f, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};

// Collects error lines while alive, and keeps them off the terminal.
class LogCapture {
 public:
  // The hook captures this, so the object has to stay where it was built until the destructor
  // takes the hook out. The hook that was in place before is kept for putting back.
  LogCapture() {
    SetLogOptions({.to_stderr = false});
    previous_ = SetLogHook([this](LogLevel level, std::string_view, std::string_view message) {
      if (level == LogLevel::Error) errors.emplace_back(message);
    });
  }
  // Puts the earlier hook back before this object's members go away, since the installed one
  // writes into errors. The options return to their defaults, not to whatever was set before the
  // capture.
  ~LogCapture() {
    SetLogHook(previous_);
    SetLogOptions({});
  }
  // Holds messages of level Error only; other levels are dropped. A test that counts errors per
  // case has to clear it between cases.
  std::vector<std::string> errors;

 private:
  LogHook previous_;
};

// Members are destroyed in reverse order, so log_ lets go of the log hook first, then the folder
// goes, and the engine goes last.
class RenderTest : public ::testing::Test {
 protected:
  // Puts the material in slot 0 of a new object's renderer. MaterialRef can be made from a path or
  // directly from a shared Material, and the tests pass both.
  MeshRenderer& AddRenderer(const std::string& name, MaterialRef material) {
    MeshRenderer& r = engine_.CreateObject(name).AddComponent<MeshRenderer>();
    r.materials.push_back(std::move(material));
    return r;
  }

  Engine engine_;
  testing_support::TempDir dir_;
  LogCapture log_;
};

// ---- Shared materials, private copies and property blocks --------------------------------------

TEST_F(RenderTest, SharedInstancedAndBlockedRenderersShowWhatTheyShould) {
  auto dough = std::make_shared<Material>("dough");
  dough->SetMainColor(kDough);
  // Registering the material under a path lets MaterialRef("materials/dough") find it although no
  // content root is set and no file exists. All four renderers below therefore resolve to this one
  // object.
  engine_.Materials().Add("materials/dough", dough);

  MeshRenderer& shared = AddRenderer("Shared", MaterialRef("materials/dough"));
  MeshRenderer& instanced = AddRenderer("Instanced", MaterialRef("materials/dough"));
  MeshRenderer& blocked = AddRenderer("Blocked", MaterialRef("materials/dough"));
  MeshRenderer& both = AddRenderer("Both", MaterialRef("materials/dough"));

  // Asking for the instance material gives this renderer its own copy, so the later change of
  // dough to red does not reach it.
  instanced.InstanceMaterial().SetMainColor(kGreen);
  // One block is handed to two renderers, one on the shared material and one with a private copy,
  // to show that the block wins in both situations.
  MaterialPropertyBlock block;
  block.SetColor(kMainColor, kBlue);
  blocked.SetPropertyBlock(block);
  both.InstanceMaterial().SetMainColor(kGreen);
  both.SetPropertyBlock(block);
  // The shared material changes after the others have made their choices.
  dough->SetMainColor(kRed);

  struct Case {
    const MeshRenderer* renderer;
    glm::vec4 shows;
    // Checked by address, not by value: true means SharedMaterial() returns the very object dough
    // points to.
    bool uses_shared;
  };
  const Case cases[] = {
      {&shared, kRed, true},        // follows the shared material
      {&instanced, kGreen, false},  // its copy kept the colour it was given
      {&blocked, kBlue, true},      // the block wins over the shared material...
      {&both, kBlue, false},        // ...and over a private copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer->Owner().Name());
    EXPECT_EQ(c.renderer->EffectiveColor(), c.shows);
    EXPECT_EQ(c.renderer->SharedMaterial() == dough.get(), c.uses_shared);
  }
  // Making the copy did not touch the shared material, and the block lives on the renderer only.
  EXPECT_EQ(dough->MainColor(), kRed);
  EXPECT_FALSE(dough->HasColor("_Other"));
  // Once a copy exists, SharedMaterial() returns that copy, and its name is the source's name with
  // " (Instance)" added.
  EXPECT_EQ(instanced.SharedMaterial()->Name(), "dough (Instance)");
}

TEST_F(RenderTest, InstanceMaterialIsMadeOnceAndDroppedBySetSharedMaterial) {
  auto dough = std::make_shared<Material>("dough");
  dough->SetFloat("_Glossiness", 0.25f);
  MeshRenderer& r = AddRenderer("R", dough);
  Material& first = r.InstanceMaterial();
  first.SetFloat("_Glossiness", 0.75f);
  // Comparing addresses shows that the second call returns the existing copy; a fresh copy here
  // would lose the 0.75 set through the first.
  EXPECT_EQ(&r.InstanceMaterial(), &first);
  EXPECT_TRUE(r.HasInstancedMaterial());
  EXPECT_FLOAT_EQ(r.EffectiveFloat("_Glossiness"), 0.75f);
  EXPECT_FLOAT_EQ(dough->GetFloat("_Glossiness"), 0.25f);

  // Setting a shared material discards the private copy, even when it is the same material as
  // before. The reference named first must not be used after this line, as the renderer no longer
  // holds that copy.
  r.SetSharedMaterial(dough);
  EXPECT_FALSE(r.HasInstancedMaterial());
  EXPECT_FLOAT_EQ(r.EffectiveFloat("_Glossiness"), 0.25f);
  // A new copy is taken from the shared material as it is now, not the old copy.
  EXPECT_FLOAT_EQ(r.InstanceMaterial().GetFloat("_Glossiness"), 0.25f);
  // The pointers differ because the InstanceMaterial() call just above made a new copy; without
  // that call the renderer would still be on dough itself.
  EXPECT_NE(r.SharedMaterial(), dough.get());
}

TEST_F(RenderTest, BlockOverridesOnlyThePropertiesItHolds) {
  auto m = std::make_shared<Material>("m");
  m->SetMainColor(kRed);
  m->SetFloat("_Cutoff", 0.5f);
  auto tex = std::make_shared<const Texture>(SolidTexture(kGreen));
  m->SetMainTexture(tex);
  MeshRenderer& r = AddRenderer("R", m);
  MaterialPropertyBlock block;
  // The block holds only _Cutoff, so that lookup gives 0.1 instead of the material's 0.5, while
  // colour and texture fall through to the material.
  block.SetFloat("_Cutoff", 0.1f);
  r.SetPropertyBlock(block);
  EXPECT_EQ(r.EffectiveColor(), kRed);
  EXPECT_FLOAT_EQ(r.EffectiveFloat("_Cutoff"), 0.1f);
  // This compares pointers: the renderer hands out the material's own texture object, not an equal
  // one.
  EXPECT_EQ(r.EffectiveTexture(), tex);
  // A texture set later on the shared material (a sky ramp, say) is what the renderer shows.
  auto ramp = std::make_shared<const Texture>(RampTexture(Gradient({{glm::vec3(0), 0}, {glm::vec3(1), 1}}, {})));
  // The property block was set before this texture existed, yet the renderer finds it, so setting
  // a block must not freeze the material's other properties.
  m->SetTexture("_RampTex", ramp);
  EXPECT_EQ(r.EffectiveTexture("_RampTex"), ramp);
  // Without a material the unset-property values show.
  MeshRenderer& bare = engine_.CreateObject("Bare").AddComponent<MeshRenderer>();
  // With no material at all the colour is opaque white and the texture is null, so callers have to
  // allow for a null texture.
  EXPECT_EQ(bare.EffectiveColor(), glm::vec4(1));
  EXPECT_EQ(bare.EffectiveTexture(), nullptr);
}

// Names beyond the first, set again, and cleared; and the tint of a fresh renderer (a donut picked
// up for the first time, in a frame) copies the block without allocating.
TEST_F(RenderTest, ABlockKeepsEachNameOnceAndATintAllocatesNothing) {
  MaterialPropertyBlock block;
  block.SetColor(kMainColor, kRed);
  block.SetColor("_EmissionColor", kGreen);
  block.SetColor("_RimColor", kBlue);
  block.SetColor("_EmissionColor", kRed);  // again: replaced, not added
  block.SetFloat("_Cutoff", 0.2f);
  EXPECT_EQ(block.FindColor(kMainColor), kRed);
  EXPECT_EQ(block.FindColor("_EmissionColor"), kRed);
  EXPECT_EQ(block.FindColor("_RimColor"), kBlue);
  // The name is present but holds a float, so a colour lookup finds nothing instead of converting
  // the value.
  EXPECT_EQ(block.FindColor("_Cutoff"), std::nullopt);  // a float, not a colour
  EXPECT_EQ(block.FindFloat("_Cutoff"), 0.2f);
  EXPECT_EQ(block.FindTexture(kMainTexture), nullptr);
  // The copy is taken before Clear() and must still hold its colours afterwards, so copies of a
  // block share no state that clearing could reach.
  MaterialPropertyBlock copy = block;
  block.Clear();
  EXPECT_TRUE(block.IsEmpty());
  EXPECT_EQ(copy.FindColor("_RimColor"), kBlue);

  // The skip leaves the test at this point. The checks above have already run, and only the
  // allocation count below is lost.
  if (!testing_support::AllocationCounter::Available()) GTEST_SKIP() << "sanitizer builds count nothing";
  MeshRenderer& fresh = AddRenderer("Fresh", std::make_shared<Material>("m"));
  // Built before counting starts, as are the renderer and its material, so that only reading,
  // changing and setting blocks is measured.
  MaterialPropertyBlock tint;
  tint.SetColor(kMainColor, kGreen);
  int64_t allocations = 0;
  {
    // The count is read inside the scope, while the counter is alive, and checked outside it, so
    // that work done by the test macros is not counted.
    testing_support::AllocationCounter count;
    MaterialPropertyBlock kept = fresh.GetPropertyBlock();
    kept.SetColor(kMainColor, kBlue);
    fresh.SetPropertyBlock(kept);
    // Setting a block replaces the earlier one as a whole, which is why the renderer ends up green
    // and not blue.
    fresh.SetPropertyBlock(tint);
    allocations = count.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(fresh.EffectiveColor(), kGreen);
}

TEST_F(RenderTest, EveryRefToOnePathSharesOneMaterialAndRevisionsCount) {
  dir_.Write("materials/icing.json", R"({"colors": {"_Color": [1, 1, 1, 1]}})");
  engine_.Materials().SetContentRoot(dir_.Path());
  MeshRenderer& a = AddRenderer("A", MaterialRef("materials/icing"));
  // The path with .json and the path without it must lead to one cached material; two entries
  // would let the renderers drift apart after a change.
  MeshRenderer& b = AddRenderer("B", MaterialRef("materials/icing.json"));
  ASSERT_NE(a.SharedMaterial(), nullptr);
  EXPECT_EQ(a.SharedMaterial(), b.SharedMaterial());
  // Only growth is checked, not the size of the step, so a setter may raise the revision by more
  // than one.
  const uint64_t before = a.SharedMaterial()->Revision();
  a.SharedMaterial()->SetMainColor(kBlue);
  EXPECT_GT(a.SharedMaterial()->Revision(), before);
  EXPECT_EQ(b.EffectiveColor(), kBlue);
}

// ---- Material files ----------------------------------------------------------------------------

TEST_F(RenderTest, MaterialFileGivesItsShaderColoursFloatsAndTextures) {
  // Two RGBA pixels side by side, four bytes each, which makes the row stride passed to
  // stbi_write_png 2 * 4 = 8 bytes.
  const unsigned char pixels[] = {10, 20, 30, 255, 40, 50, 60, 255};
  // The PNG writer does not create folders, so the textures folder has to exist before the call; a
  // failed write returns 0.
  std::filesystem::create_directories(dir_.Path() / "textures");
  ASSERT_NE(stbi_write_png((dir_.Path() / "textures/stripe.png").string().c_str(), 2, 1, 4, pixels, 8), 0);
  dir_.Write("materials/dough.json", R"({
    "shader": "Toon",
    "colors": {"_Color": [1, 0.8, 0.6, 1], "_Rim": "#00ff00"},
    "floats": {"_Glossiness": 0.5},
    "textures": {"_MainTex": "textures/stripe.png", "_Mask": {"solid": [0, 0, 1, 1]},
                 "_RampTex": {"ramp": {"colors": [[0, 0, 0, 0], [1, 1, 1, 1]]}}}})");
  engine_.Materials().SetContentRoot(dir_.Path());
  std::string error;
  std::shared_ptr<Material> m = engine_.Materials().Get("materials/dough", &error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(m->IsError());
  EXPECT_EQ(m->Name(), "dough");
  EXPECT_EQ(m->Shader(), "Toon");
  EXPECT_EQ(m->MainColor(), kDough);
  EXPECT_EQ(m->GetColor("_Rim"), kGreen);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
  ASSERT_NE(m->MainTexture(), nullptr);
  EXPECT_EQ(m->MainTexture()->width, 2);
  // Pixel (1, 0) is the second group of four bytes. Pixel() returns channels from 0 to 1, so the
  // bytes are divided by 255 before comparing; PNG is lossless, so exact equality holds.
  EXPECT_EQ(m->MainTexture()->Pixel(1, 0), glm::vec4(40, 50, 60, 255) / 255.0f);
  ASSERT_NE(m->GetTexture("_Mask"), nullptr);
  EXPECT_EQ(m->GetTexture("_Mask")->Pixel(0, 0), kBlue);
  ASSERT_NE(m->GetTexture("_RampTex"), nullptr);
  // The ramp goes from black to white along x, so red at column 0 must be below red at column 127.
  // The exact values in between are left open.
  EXPECT_LT(m->GetTexture("_RampTex")->Pixel(0, 0).r, m->GetTexture("_RampTex")->Pixel(127, 0).r);
  EXPECT_TRUE(log_.errors.empty());
}

// One broken file and what its error has to say.
struct BadMaterial {
  const char* label;
  const char* text;  // null: no file at all
  // Each of these pieces must occur somewhere in the error text; the full wording is not fixed, so
  // messages can be rephrased around them.
  std::vector<std::string> mentions;
};

TEST_F(RenderTest, BadMaterialFilesGiveMagentaAndNameFileAndField) {
  const BadMaterial cases[] = {
      {"missing", nullptr, {"materials/bad.json", "cannot read"}},
      {"not_json", "{\"colors\": ", {"materials/bad.json", "not valid JSON"}},
      {"not_object", "[1, 2]", {"materials/bad.json", "expected {"}},
      {"bad_colour", R"({"colors": {"_Color": [1, 0]}})", {"materials/bad.json", "colors._Color", "[r, g, b, a]"}},
      {"bad_hex", R"({"colors": {"_Tint": "#zz0000"}})", {"colors._Tint", "#rrggbb"}},
      {"bad_float", R"({"floats": {"_Glossiness": "shiny"}})", {"floats._Glossiness", "expected a number"}},
      {"bad_shader", R"({"shader": 3})", {"materials/bad.json", "shader", "expected a string"}},
      {"missing_png", R"({"textures": {"_MainTex": "textures/none.png"}})", {"textures._MainTex", "textures/none.png"}},
      {"bad_texture", R"({"textures": {"_MainTex": {"solid": "red"}}})", {"textures._MainTex.solid"}},
      {"unknown_key", R"({"colours": {}})", {"materials/bad.json", "colours", "unknown material key"}},
  };
  for (const BadMaterial& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempDir dir;
    if (c.text) dir.Write("materials/bad.json", c.text);
    MaterialLibrary library;
    library.SetContentRoot(dir.Path());
    // The capture lives for the whole test, so it is emptied here to make the count of one at the
    // end apply to this case alone.
    log_.errors.clear();
    std::string error;
    std::shared_ptr<Material> m = library.Get("materials/bad", &error);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsError());
    EXPECT_EQ(m->MainColor(), kErrorColor);
    for (const std::string& part : c.mentions) EXPECT_NE(error.find(part), std::string::npos) << error;
    // The same stand-in comes back, with its message, and the failure is logged only once.
    std::string again;
    // Returns the same object as the first call and fills in the message again, so a second caller
    // also learns what went wrong although nothing more is logged.
    EXPECT_EQ(library.Get("materials/bad", &again), m);
    EXPECT_EQ(again, error);
    EXPECT_EQ(log_.errors.size(), 1u);
  }
}

// The validator works on JSON that is already parsed. Neither material file is written to disk;
// the name passed in is only carried into the reported error.
TEST_F(RenderTest, MaterialValidatorReportsTheSameErrorsForContentChecks) {
  auto validate = MaterialFileValidator(dir_.Path());
  std::vector<ContentError> errors;
  validate("materials/a.json", Json::parse(R"({"floats": {"_X": 1}})"), errors);
  EXPECT_TRUE(errors.empty());
  // The texture file is looked for under the content folder, so a reference to a missing PNG is an
  // error even though the JSON itself is well formed. Errors are appended to the caller's list.
  validate("materials/b.json", Json::parse(R"({"textures": {"_MainTex": "textures/gone.png"}})"), errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "materials/b.json");
  EXPECT_EQ(errors[0].field, "textures._MainTex");
}

TEST_F(RenderTest, WithoutAContentFolderAMaterialIsMagentaNotACrash) {
  std::string error;
  std::shared_ptr<Material> m = engine_.Materials().Get("materials/anything", &error);
  EXPECT_TRUE(m->IsError());
  EXPECT_NE(error.find("no content folder"), std::string::npos) << error;
  EXPECT_EQ(MaterialRef().Get(), nullptr);
}

// ---- Content -----------------------------------------------------------------------------------

class RenderContentTest : public RenderTest {
 protected:
  // The component types have to be registered before a test calls Load, since the loader builds
  // scene objects from this registry.
  void SetUp() override { RegisterRenderComponents(registry_); }

  // Loads a one-scene content folder; the error of a failed load, empty when it loaded.
  std::string Load(const std::string& objects) {
    // The argument is spliced in as the value of "objects", so it has to be a complete JSON array.
    // Calling Load again overwrites the same scene file and makes a new loader, which lets one
    // test try several scenes.
    dir_.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
    dir_.Write("scenes/a.json", "{\"objects\": " + objects + "}");
    loader_ = std::make_unique<ContentLoader>(dir_.Path(), registry_);
    std::string error;
    // A failure to open the folder returns here; a failure in the scene itself arrives through the
    // same string from LoadSceneNow. Scene 0 is the single entry written to build.json.
    if (!loader_->Open(&error)) return error;
    engine_.SetContentSource(loader_.get());
    engine_.LoadSceneNow(0, &error);
    return error;
  }

  ComponentRegistry registry_;
  // Kept in the fixture and not as a local of Load, because the engine is given a plain pointer to
  // it and goes on using it after Load returns.
  std::unique_ptr<ContentLoader> loader_;
};

TEST_F(RenderContentTest, RenderersFromContentShareTheirMaterialAndKeepTheirOwnTint) {
  dir_.Write("materials/dough.json", R"({"colors": {"_Color": [1, 0.8, 0.6, 1]}})");
  // "color" comes in two forms: a plain colour tints the main colour, while an object lists named
  // properties. Glossy uses the second form with a float only, so its colour still comes from the
  // material.
  ASSERT_EQ(Load(R"([
    {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "torus", "materials": ["materials/dough"]}]},
    {"name": "Tinted", "components": [{"type": "MeshRenderer", "mesh": "torus", "materials": ["materials/dough"],
                                       "color": "#0000ff"}]},
    {"name": "Glossy", "components": [{"type": "MeshRenderer", "materials": ["materials/dough"],
                                       "color": {"floats": {"_Glossiness": 0.9}}}]}])"),
            "");
  auto* plain = engine_.Find("Plain")->GetComponent<MeshRenderer>();
  auto* tinted = engine_.Find("Tinted")->GetComponent<MeshRenderer>();
  auto* glossy = engine_.Find("Glossy")->GetComponent<MeshRenderer>();
  EXPECT_EQ(plain->mesh, PrimitiveType::Torus);
  // Glossy names no mesh, so this checks the default.
  EXPECT_EQ(glossy->mesh, PrimitiveType::Cube);
  EXPECT_EQ(plain->SharedMaterial(), tinted->SharedMaterial());
  EXPECT_EQ(plain->EffectiveColor(), kDough);
  EXPECT_EQ(tinted->EffectiveColor(), kBlue);
  EXPECT_EQ(glossy->EffectiveColor(), kDough);
  EXPECT_FLOAT_EQ(glossy->EffectiveFloat("_Glossiness"), 0.9f);
  // Recolouring the shared material reaches the untinted renderers only.
  plain->SharedMaterial()->SetMainColor(kGreen);
  EXPECT_EQ(glossy->EffectiveColor(), kGreen);
  EXPECT_EQ(tinted->EffectiveColor(), kBlue);
}

TEST_F(RenderContentTest, BadRenderFieldsNameTheFieldAndStopTheScene) {
  struct Case {
    const char* component;
    const char* mention;
  };
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "materials": ["materials/nope"]})", "MeshRenderer.materials[0]: no material file"},
      {R"({"type": "MeshRenderer", "materials": ["dough"]})", "MeshRenderer.materials[0]: expected a material path"},
      {R"({"type": "MeshRenderer", "mesh": "donut"})", "MeshRenderer.mesh"},
      {R"({"type": "MeshRenderer", "color": {"colours": {}}})", "MeshRenderer.color.colours"},
      {R"({"type": "Light", "light_type": "Spot"})", "Light.light_type: \"Spot\" is not a LightType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Wraps the component in an object called O, which is why each message must contain the scene
    // file followed by "O: " ahead of the component and field.
    const std::string error = Load(std::string(R"([{"name": "O", "components": [)") + c.component + "]}]");
    EXPECT_NE(error.find("scenes/a.json: O: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }
}

TEST_F(RenderContentTest, LightsAndCamerasTakeTheirFields) {
  ASSERT_EQ(Load(R"([
    {"name": "Sun", "components": [{"type": "Light", "light_type": "Point", "intensity": 2, "range": 4}]},
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "field_of_view": 40,
        "far_clip": 50, "orthographic": true, "orthographic_size": 3, "background_color": "#000000"}]}])"),
            "");
  const Light* sun = engine_.Find("Sun")->GetComponent<Light>();
  EXPECT_EQ(sun->light_type, LightType::Point);
  EXPECT_FLOAT_EQ(sun->intensity, 2);
  EXPECT_FLOAT_EQ(sun->range, 4);
  // Found through the MainCamera tag given in the scene, so this also checks that the tag was
  // applied.
  const Camera* cam = Camera::Main(engine_);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->field_of_view, 40);
  EXPECT_FLOAT_EQ(cam->far_clip, 50);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographic_size, 3);
  // Six hex digits carry no alpha, and it is filled in as 1.
  EXPECT_EQ(cam->background_color, glm::vec4(0, 0, 0, 1));
}

TEST_F(RenderContentTest, SceneRenderSettingsSetFogAmbientAndSky) {
  dir_.Write("materials/sky.json", R"({"shader": "Skybox"})");
  ASSERT_EQ(Load(R"([{"name": "Env", "components": [{"type": "SceneRenderSettings", "fog": true,
      "fog_color": [0.9, 0.5, 0.7, 1], "ambient_color": "#336699", "sky_material": "materials/sky"}]}])"),
            "");
  // The settings belong to the engine's material library, so the component's values are read there
  // and not from the scene object.
  const RenderSettings& s = engine_.Materials().Settings();
  EXPECT_TRUE(s.fog);
  EXPECT_EQ(s.fog_color, glm::vec4(0.9f, 0.5f, 0.7f, 1));
  // Each pair of hex digits is one channel out of 255: 0x33 is 51, and 51 / 255 = 0.2.
  EXPECT_EQ(s.ambient_color, glm::vec4(0x33, 0x66, 0x99, 255) / 255.0f);
  ASSERT_NE(s.sky_material.Get(engine_.Materials()), nullptr);
  EXPECT_EQ(s.sky_material.Get(engine_.Materials()), engine_.Materials().Get("materials/sky").get());
  EXPECT_EQ(s.sky_material.Get(engine_.Materials())->Shader(), "Skybox");
}

// ---- Camera ------------------------------------------------------------------------------------

class CameraTest : public ::testing::Test {
 protected:
  // The portrait screen has an aspect of 1080 / 1920 = 0.5625, so mixing up width and height shows
  // in the results. The field of view is vertical: 60 degrees in all, 30 on each side of the
  // centre, which the helpers below rely on.
  void SetUp() override {
    engine_.GetScreen().width = 1080;
    engine_.GetScreen().height = 1920;
    GameObject& o = engine_.CreateObject("Cam");
    o.SetTag("MainCamera");
    camera_ = &o.AddComponent<Camera>();
    camera_->field_of_view = 60;
  }
  // Half the view's height and width at distance d in front of the camera.
  float HalfHeightAt(float d) const { return d * std::tan(glm::radians(30.0f)); }
  // Scales the half height by the aspect. At distance 10 the half height is 10 * tan(30) = 5.77
  // and the half width 5.77 * 0.5625 = 3.25.
  float HalfWidthAt(float d) const { return HalfHeightAt(d) * 1080.0f / 1920.0f; }

  Engine engine_;
  Camera* camera_ = nullptr;
};

// Failures are reported at these lines whichever test calls it, so callers that loop add a trace
// naming the case.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, WorldToScreenPointMapsATableOfPoints) {
  struct Case {
    const char* label;
    glm::vec3 camera_position;
    glm::vec3 camera_euler;
    glm::vec3 world;
    glm::vec3 screen;
  };
  const float w = HalfWidthAt(10), h = HalfHeightAt(10);
  // Screen points count pixels from the bottom left with y up, and z is the distance along the
  // camera's forward axis. Half way down gives 960 - 960 / 2 = 480. Behind the camera the depth is
  // negative, so dividing by it flips the sides: a point at +w lands on x = 0 instead of 1080.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {540, 960, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, {w, 0, 10}, {1080, 960, 10}},
      {"left edge", {0, 0, 0}, {0, 0, 0}, {-w, 0, 10}, {0, 960, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, {0, h, 10}, {540, 1920, 10}},
      {"half way down", {0, 0, 0}, {0, 0, 0}, {0, -h / 2, 10}, {540, 480, 10}},
      {"twice as far, same screen point", {0, 0, 0}, {0, 0, 0}, {2 * w, 0, 20}, {1080, 960, 20}},
      {"moved camera", {3, 2, -5}, {0, 0, 0}, {3, 2, 5}, {540, 960, 10}},
      {"turned right: +x ahead", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {540, 960, 10}},
      {"turned right: -z is to the right", {0, 0, 0}, {0, 90, 0}, {10, 0, -w}, {1080, 960, 10}},
      {"tilted down 90: -y ahead", {0, 0, 0}, {90, 0, 0}, {0, -10, 0}, {540, 960, 10}},
      {"behind, mirrored", {0, 0, 0}, {0, 0, 0}, {w, 0, -10}, {0, 960, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    camera_->Xform().SetPosition(c.camera_position);
    camera_->Xform().SetEulerAngles(c.camera_euler);
    ExpectNear(camera_->WorldToScreenPoint(c.world), c.screen, 1e-2f);
  }
}

TEST_F(CameraTest, ScreenToWorldAndRaysInvertTheMapping) {
  camera_->Xform().SetPosition({1, 4, -6});
  camera_->Xform().SetEulerAngles({20, -35, 0});
  for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(2, 3, 1), glm::vec3(-4, 1, 5)}) {
    SCOPED_TRACE(world.x);
    const glm::vec3 screen = camera_->WorldToScreenPoint(world);
    // The inverse mapping is tried only with points in front of the camera; the three points are
    // chosen to meet this for the given pose.
    ASSERT_GT(screen.z, 0);
    ExpectNear(camera_->ScreenToWorldPoint(screen), world, 1e-3f);
    const Ray ray = camera_->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // The ray starts on the near plane and passes through the world point.
    EXPECT_NEAR(camera_->WorldToScreenPoint(ray.origin).z, camera_->near_clip, 1e-4f);
    // Because the direction has length 1, the dot product is the distance along the ray to the
    // spot nearest the world point. If the ray passes through the point, that spot is the point
    // itself.
    const float along = glm::dot(world - ray.origin, ray.direction);
    ExpectNear(ray.origin + ray.direction * along, world, 1e-3f);
  }
  // The middle pixel of a 1080 by 1920 screen has to look straight along the camera's forward
  // axis.
  const Ray centre = camera_->ScreenPointToRay({540, 960});
  ExpectNear(centre.direction, camera_->Xform().Forward(), 1e-5f);
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
  camera_->Xform().SetPosition({-2, 1, 3});
  camera_->Xform().SetEulerAngles({10, 50, 0});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    camera_->orthographic = ortho;
    // Read from right to left: the view matrix takes world to camera space, then the projection
    // takes that to clip space.
    const glm::mat4 clip_from_world = camera_->ProjectionMatrix() * camera_->ViewMatrix();
    for (const glm::vec3 world : {glm::vec3(0, 0, 10), glm::vec3(3, -1, 8), glm::vec3(-1, 2, 6)}) {
      const glm::vec4 clip = clip_from_world * glm::vec4(world, 1);
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      const glm::vec3 viewport = camera_->WorldToViewportPoint(world);
      // After the divide by w the visible range is -1 to 1, while the viewport runs from 0 to 1,
      // hence the half scale and half offset: 0 becomes 0.5.
      EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
      EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
      // Viewport z is the depth in camera space, so it is compared with the view matrix alone.
      // Points ahead have positive z here, with no change of sign.
      EXPECT_NEAR((camera_->ViewMatrix() * glm::vec4(world, 1)).z, viewport.z, 1e-4f);
    }
  }
}

TEST_F(CameraTest, OrthographicIgnoresDistance) {
  camera_->orthographic = true;
  camera_->orthographic_size = 4;
  // The orthographic size is half the view's height, so the half width is 4 * 0.5625 = 2.25.
  const float half_width = 4.0f * 1080 / 1920;
  // x sits on the right edge, giving 1080. y is 2 out of a half height of 4, so it lies half way
  // up from the centre: 960 + 480 = 1440. Only z may change between the two distances.
  ExpectNear(camera_->WorldToScreenPoint({half_width, 2, 1}), {1080, 1440, 1}, 1e-2f);
  ExpectNear(camera_->WorldToScreenPoint({half_width, 2, 50}), {1080, 1440, 50}, 1e-2f);
  const Ray ray = camera_->ScreenPointToRay({0, 0});
  // Orthographic rays are parallel, so the pixel shows in the origin and not in the direction.
  // Pixel (0, 0) is the bottom left corner, hence (-2.25, -4) on the near plane.
  ExpectNear(ray.direction, {0, 0, 1}, 1e-6f);
  ExpectNear(ray.origin, {-half_width, -4, camera_->near_clip}, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
  EXPECT_EQ(Camera::Main(engine_), camera_);
  GameObject& other = engine_.CreateObject("Other");
  other.SetTag("MainCamera");
  Camera& second = other.AddComponent<Camera>();
  // This camera stays enabled and active to the end, so the final null shows that an untagged
  // camera is not used as a fallback.
  engine_.CreateObject("Untagged").AddComponent<Camera>();

  camera_->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine_), &second);
  camera_->SetEnabled(true);
  // The component itself is enabled again by now, so it is the inactive object alone that rules
  // this camera out.
  camera_->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(engine_), &second);
  other.SetActive(false);
  EXPECT_EQ(Camera::Main(engine_), nullptr);
}

}  // namespace
}  // namespace engine
