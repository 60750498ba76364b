// Scene and template loading: fields and references are set before any hook runs, template
// instances take overrides, each placed copy of a template is whole and points at its own objects,
// and every kind of bad content names its file, object path and field.
#include "platform/engine/content_loader.h"

#include <gtest/gtest.h>

#include "platform/engine/audio.h"
#include "platform/engine/persistent_call.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// SetUp registers these names with the numbers 0 and 1, which have to match the enumerators.
// Reordering the enum without changing that table would make "Glazed" in a file read as another
// flavour.
enum class Flavour { Plain, Glazed };

// A record stored by value in a list, so a bad entry is reported with its index as well as its
// field: a misspelled name in the first one reads Probe.toppings[0].nam.
struct Topping {
  std::string name;
  int count = 0;
};

// Puts an object reference inside a record inside a list. Setting only the references that are
// direct fields of a component would leave these unset, or pointing into another copy of the
// template.
struct Link {
  Ref<GameObject> to;
  std::string why;
};

// Records what its fields held when Awake ran.
struct Probe : Component {
  // The fields cover the kinds of value content can give: numbers, text, vectors, an enum, lists,
  // records, references, a template, a curve and calls. Their plain defaults differ from what the
  // tests write, so a field that was skipped shows up.
  int count = 0;
  float speed = 0;
  std::string label;
  glm::vec3 offset{0};
  glm::vec4 colour{0};
  Flavour flavour = Flavour::Plain;
  std::vector<int> steps;
  std::vector<Topping> toppings;
  Ref<GameObject> target;
  Ref<Probe> partner;
  TemplateRef spawn;
  AnimationCurve curve;
  std::vector<Link> links;
  PersistentCalls on_use;

  // A count and not a flag, so that a second Awake on the same placed copy is caught too.
  int awakes = 0;
  bool target_set_at_awake = false;
  // Starts at -1, a value no scene here sets, so an Awake that never ran cannot pass for one that
  // saw the right count.
  int count_at_awake = -1;
  // Copies the values at this moment because reading the fields after the load could not tell
  // whether they were set before or after the hook ran.
  void Awake() override {
    ++awakes;
    target_set_at_awake = static_cast<bool>(target);
    count_at_awake = count;
  }
};

// Has no fields, only a method that content can call by name. The tray's on_use list reaches Ping
// through the registry, and pings tells which copy's component received the call.
struct Other : Component {
  int pings = 0;
  void Ping() { ++pings; }
};

class ContentLoaderTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so component types that one test adds to registry_
  // later are not there for the next. Registering a field ties its name in the files to the
  // member, and those names also appear in the error texts checked below.
  void SetUp() override {
    registry_.Enum<Flavour>("Flavour", {{"Plain", 0}, {"Glazed", 1}});
    registry_.Struct<Topping>("Topping").Field("name", &Topping::name).Field("count", &Topping::count);
    registry_.Component<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("colour", &Probe::colour)
        .Field("flavour", &Probe::flavour)
        .Field("steps", &Probe::steps)
        .Field("toppings", &Probe::toppings)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("spawn", &Probe::spawn)
        .Field("curve", &Probe::curve)
        .Field("links", &Probe::links)
        .Field("on_use", &Probe::on_use);
    // Link is registered after Probe has already declared a list of it, while Topping came before.
    // Both orders have to work, so a record type cannot be required to be known at the moment a
    // field of it is declared.
    registry_.Struct<Link>("Link").Field("to", &Link::to).Field("why", &Link::why);
    registry_.Component<Other>("Other").Method("Ping", &Other::Ping);
    // The list has one entry, which is why LoadScene asks the engine for scene 0.
    dir_.Write("build.json", R"({"scenes": ["scenes/main.json"]})");
  }

  // Loads scenes/main.json with the given text; returns the error ("" on success).
  std::string LoadScene(const std::string& scene) {
    // Templates that the scene places have to be written before this call, since the whole scene
    // is built inside it. A test may call it again: the file is overwritten and a new loader reads
    // it.
    dir_.Write("scenes/main.json", scene);
    loader_ = std::make_unique<ContentLoader>(dir_.Path(), registry_);
    std::string error;
    // Errors from opening the content and from building the scene come back the same way, so a
    // caller need not know which step failed.
    if (!loader_->Open(&error)) return error;
    engine_.SetContentSource(loader_.get());
    // The result is not looked at because the error text carries it: it stays empty on success,
    // and the tests compare it with "".
    engine_.LoadSceneNow(0, &error);
    return error;
  }

  testing_support::TempDir dir_;
  ComponentRegistry registry_;
  Engine engine_;
  std::unique_ptr<ContentLoader> loader_;
};

TEST_F(ContentLoaderTest, FieldsAndReferencesAreSetBeforeAwake) {
  // A comes first in the file but refers to B/C, which is read later. The reference can only be
  // set once all the objects exist, and Awake has to wait for that.
  ASSERT_EQ(LoadScene(R"({"objects": [
    {"name": "A", "position": [1, 2, 3], "components": [{"type": "Probe", "count": 7, "speed": 2.5,
      "label": "hi", "offset": [0, 1, 0], "colour": "#ff000080", "flavour": "Glazed", "steps": [1, 2, 3],
      "toppings": [{"name": "sprinkles", "count": 4}], "target": {"ref": "B/C"},
      "partner": {"ref": "B/C"}, "curve": [[0, 0, 1, 1], [1, 1, 1, 1]]}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Other"}, {"type": "Probe"}]}]}
  ]})"),
            "");
  GameObject* a = engine_.Find("A");
  ASSERT_NE(a, nullptr);
  const Probe* p = a->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->target_set_at_awake);
  EXPECT_EQ(p->count_at_awake, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->offset, glm::vec3(0, 1, 0));
  // The last pair of digits in #ff000080 is the alpha: hex 80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(p->colour.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(p->flavour, Flavour::Glazed);
  EXPECT_EQ(p->steps, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p->toppings.size(), 1u);
  EXPECT_EQ(p->toppings[0].count, 4);
  EXPECT_EQ(p->target.Get(), engine_.Find("B/C"));
  // The file gives the same path for target and partner, and the field's type decides what is
  // stored. C carries an Other before its Probe, so taking the first component would be wrong
  // here.
  EXPECT_EQ(p->partner.Get(), engine_.Find("B/C")->GetComponent<Probe>());
  EXPECT_FLOAT_EQ(p->curve.Evaluate(0.5f), 0.5f);
  EXPECT_EQ(a->Xform().Position(), glm::vec3(1, 2, 3));
}

TEST_F(ContentLoaderTest, AFileOutsidePlainJsonLoadsAsWell) {
  // The quick reader declines escapes and UTF-8; the file is read all the same.
  ASSERT_EQ(LoadScene("{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
                      "\"label\": \"caf\\u00e9 cr\xc3\xa8me\", \"count\": 3}]}]}"),
            "");
  const Probe* p = engine_.Find("A")->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "caf\xc3\xa9 cr\xc3\xa8me");
  EXPECT_EQ(p->count, 3);
}

TEST_F(ContentLoaderTest, TemplateInstancesTakeOverridesAndResolveTheirOwnReferences) {
  dir_.Write("templates/donut.json", R"({"object": {"name": "Donut", "components": [
      {"type": "Probe", "count": 1, "target": {"ref": "Icing"}}],
    "children": [{"name": "Icing", "components": [{"type": "Probe", "label": "plain"}]}]}})");
  // The override keys take three forms: "Probe" is a component on the template's root,
  // "Icing:Probe" a component on a child, and "Icing" the child object itself, whose object keys
  // such as active can then be set.
  ASSERT_EQ(LoadScene(R"({"objects": [
    {"name": "Track", "children": [
      {"template": "templates/donut", "name": "D1", "position": [0, 0, 5],
       "overrides": {"Probe": {"count": 9}, "Icing:Probe": {"label": "pink"}}},
      {"template": "templates/donut", "name": "D2", "overrides": {"Icing": {"active": false}}}
    ]}]})"),
            "");
  GameObject* d1 = engine_.Find("Track/D1");
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->GetComponent<Probe>()->count, 9);
  // The template says 1 and the override 9. Seeing 9 already in Awake shows that overrides are
  // applied before the hooks run, not patched in afterwards.
  EXPECT_EQ(d1->GetComponent<Probe>()->count_at_awake, 9);
  // The template wrote just "Icing". The path is followed from the instance's own root, so it
  // still resolves after the scene renamed that root from Donut to D1, and it does not land on the
  // Icing of D2.
  EXPECT_EQ(d1->GetComponent<Probe>()->target.Get(), engine_.Find("Track/D1/Icing"));
  EXPECT_EQ(engine_.Find("Track/D1/Icing")->GetComponent<Probe>()->label, "pink");
  EXPECT_EQ(d1->Xform().Position(), glm::vec3(0, 0, 5));
  EXPECT_EQ(engine_.Find("Track/D2/Icing"), nullptr);  // inactive
  // With true, Find also looks at inactive objects. This shows that the override switched the
  // child off and did not remove it.
  EXPECT_NE(engine_.Find("Track/D2/Icing", true), nullptr);
}

TEST_F(ContentLoaderTest, EachPlacedCopyOfATemplateIsWholeAndPointsAtItself) {
  // Placed three times: two instances in the scene (one with overrides), one at run time. The first
  // is read straight into the scene, the others are copies of the prototype read at the second.
  dir_.Write("templates/tray.json", R"({"object": {"name": "Tray", "tag": "Tray", "layer": 3,
    "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [
      {"type": "Probe", "count": 2, "steps": [1, 2], "target": {"ref": "Icing"}, "partner": {"ref": "Icing"},
       "links": [{"to": {"ref": "Hole"}, "why": "hole"}, {"to": {"ref": ""}, "why": "root"}],
       "on_use": [{"target": {"ref": "Icing"}, "component": "Other", "method": "Ping"}]},
      {"type": "Other", "enabled": false}],
    "children": [
      {"name": "Icing", "position": [0, 1, 0], "components": [{"type": "Other"}, {"type": "Probe", "label": "plain"}]},
      {"name": "Hole", "active": false}]}})");
  // T1 has overrides and T2 has none. T2 reading 2 and "plain" below shows that the changes made
  // for one instance do not leak into the template that later copies are made from.
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "Shelf", "children": [
      {"template": "templates/tray", "name": "T1", "overrides": {"Probe": {"count": 9}, "Icing:Probe": {"label": "pink"}}},
      {"template": "templates/tray", "name": "T2"}]}]})"),
            "");
  GameObject* shelf = engine_.Find("Shelf");
  ASSERT_NE(shelf, nullptr);
  GameObject* t3 = engine_.Instantiate("templates/tray", &shelf->Xform());
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(Engine::Current(), &engine_) << "the template's own copy lives in an engine that never runs";
  // One shelf and three trays of three objects each (the tray, Icing and Hole) make 10. The
  // inactive Hole is counted; a prototype built inside this engine would push the number higher.
  EXPECT_EQ(engine_.ObjectCount(), 1u + 3 * 3) << "only the placed copies are in the scene";

  const struct {
    GameObject* tray;
    int count;
    const char* label;
  } trays[] = {{engine_.Find("Shelf/T1"), 9, "pink"}, {engine_.Find("Shelf/T2"), 2, "plain"}, {t3, 2, "plain"}};
  for (const auto& c : trays) {
    ASSERT_NE(c.tray, nullptr);
    SCOPED_TRACE(c.tray->Name());
    GameObject& icing = c.tray->Xform().Find("Icing")->Owner();
    // Hole is inactive, yet Transform's Find returns it without an extra argument, unlike the
    // engine's Find. The result is used without a null check, so the loop depends on this.
    GameObject& hole = c.tray->Xform().Find("Hole")->Owner();
    auto* probe = c.tray->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_TRUE(probe->target_set_at_awake);
    EXPECT_EQ(probe->count, c.count);
    EXPECT_EQ(icing.GetComponent<Probe>()->label, c.label);
    EXPECT_EQ(probe->steps, (std::vector<int>{1, 2}));
    // References, in fields, records and calls, point into this copy.
    EXPECT_EQ(probe->target.Get(), &icing);
    EXPECT_EQ(probe->partner.Get(), icing.GetComponent<Probe>());
    ASSERT_EQ(probe->links.size(), 2u);
    EXPECT_EQ(probe->links[0].to.Get(), &hole);
    // An empty path means the root of the template itself, here the tray that holds the link.
    EXPECT_EQ(probe->links[1].to.Get(), c.tray);
    EXPECT_EQ(probe->links[1].why, "root");
    // Each tray calls its own list once. Had the copy for T2 kept a call into T1, the icing of T2
    // would still read 0 pings when its turn comes.
    InvokeAll(probe->on_use);
    EXPECT_EQ(icing.GetComponent<Other>()->pings, 1) << "each copy's call reaches its own icing only";
    // Object keys and component switches.
    EXPECT_EQ(c.tray->Tag(), "Tray");
    EXPECT_EQ(c.tray->Layer(), 3);
    EXPECT_EQ(c.tray->Xform().LocalScale(), glm::vec3(2));
    // glm::angle gives only the size of the rotation, not its axis, so this line checks the 90
    // degrees and nothing about the direction.
    EXPECT_NEAR(glm::angle(c.tray->Xform().LocalRotation()), glm::radians(90.0f), 1e-5f);
    EXPECT_EQ(icing.Xform().LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_FALSE(hole.ActiveSelf());
    EXPECT_FALSE(c.tray->GetComponent<Other>()->Enabled());
    EXPECT_EQ(icing.GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(icing.Components().front()->TypeName(), "Other") << "components keep their order";
  }
  // Copies share nothing: changing one leaves the others as they were.
  t3->GetComponent<Probe>()->steps.push_back(3);
  EXPECT_EQ(engine_.Find("Shelf/T2")->GetComponent<Probe>()->steps.size(), 2u);
}

TEST_F(ContentLoaderTest, ATemplateInsideATemplateIsCopiedInTheOrderItWasRead) {
  // The outer template adds a component and a child to the inner one's root and refers into it.
  dir_.Write("templates/inner.json", R"({"object": {"name": "Inner", "components": [{"type": "Probe", "label": "inner"}],
    "children": [{"name": "Leaf"}]}})");
  // The override's reference starts at the root of the outer template, so it reads "In/Leaf" and
  // not "Leaf" as it would inside inner.json. After, a sibling of In, reaches the added child by
  // the same rule.
  dir_.Write("templates/outer.json", R"({"object": {"name": "Outer", "children": [
    {"template": "templates/inner", "name": "In", "components": [{"type": "Other"}], "children": [{"name": "Extra"}],
     "overrides": {"Probe": {"target": {"ref": "In/Leaf"}}}},
    {"name": "After", "components": [{"type": "Probe", "target": {"ref": "In/Extra"}}]}]}})");
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "Root"}]})"), "");
  // Two placements, because the first is read straight from the files and the next is a copy of a
  // prototype. Both have to give the same children, component order and references.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    GameObject* outer = engine_.Instantiate("templates/outer");
    ASSERT_NE(outer, nullptr);
    Transform& in = *outer->Xform().Find("In");
    ASSERT_EQ(in.Children().size(), 2u);
    EXPECT_EQ(in.Children()[0]->Owner().Name(), "Leaf");
    EXPECT_EQ(in.Children()[1]->Owner().Name(), "Extra");
    ASSERT_EQ(in.Owner().Components().size(), 2u);
    EXPECT_EQ(in.Owner().Components()[0]->TypeName(), "Probe");
    EXPECT_EQ(in.Owner().Components()[1]->TypeName(), "Other");
    EXPECT_EQ(in.Owner().GetComponent<Probe>()->target.Get(), &in.Children()[0]->Owner());
    EXPECT_EQ(outer->Xform().Find("After")->Owner().GetComponent<Probe>()->target.Get(), &in.Children()[1]->Owner());
    // Made in reading order: the inner template's objects, then what the outer one adds.
    EXPECT_LT(in.Children()[0]->Owner().InstanceId(), in.Children()[1]->Owner().InstanceId());
    // Objects and components draw their ids from one rising sequence, so they can be compared:
    // Leaf, from the inner template, is older than the Other that the outer template adds to In.
    EXPECT_LT(in.Children()[0]->Owner().InstanceId(), in.Owner().Components()[1]->InstanceId());
  }
}

// A field whose record type was never registered: content cannot set it, so only code does.
struct Unlisted {
  Ref<GameObject> to;
  int n = 0;
};
struct WithUnlisted : Component {
  // The 7 can come only from this initializer, as a plain Unlisted has n = 0. A copy that emptied
  // the list or rebuilt its record from defaults would fail the test.
  std::vector<Unlisted> notes{Unlisted{nullptr, 7}};
};

TEST_F(ContentLoaderTest, AFieldOfAnUnregisteredRecordIsCopiedAsItsConstructorLeftIt) {
  // Declaring the field has to work although Unlisted is unknown to the registry, and so does
  // copying a component that has it.
  registry_.Component<WithUnlisted>("WithUnlisted").Field("notes", &WithUnlisted::notes);
  dir_.Write("templates/plain.json", R"({"object": {"name": "Plain", "components": [{"type": "WithUnlisted"}]}})");
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "Root"}]})"), "");
  for (int i = 0; i < 2; ++i) {
    GameObject* o = engine_.Instantiate("templates/plain");
    ASSERT_NE(o, nullptr) << i;
    ASSERT_EQ(o->GetComponent<WithUnlisted>()->notes.size(), 1u);
    EXPECT_EQ(o->GetComponent<WithUnlisted>()->notes[0].n, 7);
  }
}

TEST_F(ContentLoaderTest, ABrokenTemplateFailsEachTimeItIsPlaced) {
  dir_.Write("templates/bad.json", R"({"object": {"name": "Bad", "components": [{"type": "Probe", "count": "x"}]}})");
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "Root"}]})"), "");
  // The second attempt guards against remembering a half-read template as good: it has to fail
  // with the same text and not hand out a broken copy.
  for (int i = 0; i < 2; ++i) {
    std::string error;
    // Goes to the loader directly to get the error text, which names the template's file and
    // object, not the place that asked for it.
    EXPECT_EQ(loader_->Instantiate(engine_, "templates/bad", nullptr, &error), nullptr);
    EXPECT_NE(error.find("templates/bad.json: Bad: Probe.count"), std::string::npos) << i << ": " << error;
  }
  // Only Root is left, so neither failed attempt leaves part of Bad in the scene.
  EXPECT_EQ(engine_.ObjectCount(), 1u);
}

TEST_F(ContentLoaderTest, RuntimeInstantiateAndAsyncLoad) {
  dir_.Write("templates/coin.json", R"({"object": {"name": "Coin", "components": [{"type": "Probe", "count": 3}]}})");
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "Root"}]})"), "");
  GameObject* coin = engine_.Instantiate("templates/coin", &engine_.Find("Root")->Xform());
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetComponent<Probe>()->count_at_awake, 3);
  EXPECT_EQ(coin->Xform().Parent(), &engine_.Find("Root")->Xform());

  auto load = engine_.LoadTemplateAsync("templates/coin");
  EXPECT_FALSE(load->done);  // not in the frame it was asked in
  engine_.Frame(1.0f / 60);
  EXPECT_TRUE(load->done);
  EXPECT_TRUE(load->ok);
  auto missing = engine_.LoadTemplateAsync("templates/nothing");
  // A failed load still becomes done, with ok false and the error filled in. Code that waits on
  // done is therefore not left waiting for a template that does not exist.
  engine_.Frame(1.0f / 60);
  EXPECT_TRUE(missing->done);
  EXPECT_FALSE(missing->ok);
  EXPECT_NE(missing->error.find("templates/nothing"), std::string::npos);
  EXPECT_EQ(engine_.Instantiate("templates/nothing"), nullptr);
}

// One row of the table: what is shown when a check fails and also supplies the test's name, scene
// is the text of scenes/main.json.
struct BadCase {
  const char* what;
  const char* scene;
  std::vector<std::string> expected;  // each must appear in the error
};

// Takes the loader fixture as it is and adds the parameter, so each row runs with its own content
// folder, registry and empty engine.
class ContentErrors : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrors, NameTheFileObjectAndField) {
  const BadCase& c = GetParam();
  // This template places itself, so reading it would never end without a limit on the depth. The
  // row for it expects the error to say "too deep".
  dir_.Write("templates/loop.json", R"({"object": {"name": "Loop", "children": [{"template": "templates/loop"}]}})");
  // Has a Probe but no Other and no child called Hat. Two rows override exactly those, so adding
  // either here would take away the error they expect.
  dir_.Write("templates/ok.json", R"({"object": {"name": "Ok", "components": [{"type": "Probe"}]}})");
  const std::string error = LoadScene(c.scene);
  ASSERT_FALSE(error.empty()) << c.what;
  for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
  EXPECT_EQ(engine_.ObjectCount(), 0u) << "a scene with an error is not built";
}

// The keys cont, nam and positon have to stay misspelled, and the "not JSON" row has to stay cut
// short, since those mistakes are what the rows test. Expected parts may appear anywhere in the
// error and in any order.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        BadCase{"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                {"scenes/main.json", "A/B", "Nope", "unknown component type"}},
        BadCase{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cont": 1}]}]})",
                {"scenes/main.json", "A", "Probe.cont", "unknown field"}},
        BadCase{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "seven"}]}]})",
                {"A", "Probe.count", "whole number"}},
        BadCase{"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "flavour": "Burnt"}]}]})",
                {"Probe.flavour", "Burnt", "Plain, Glazed"}},
        BadCase{"bad array element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "steps": [1, "x"]}]}]})",
                {"Probe.steps[1]"}},
        BadCase{"bad record field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "toppings": [{"nam": "x"}]}]}]})",
                {"Probe.toppings[0].nam", "unknown field of Topping"}},
        BadCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": {"ref": "Z/Y"}}]}]})",
                {"A", "Probe.target", "Z/Y"}},
        BadCase{"reference to an object without the component",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": {"ref": "B"}}]}, {"name": "B"}]})",
                {"Probe.partner", "no component"}},
        BadCase{"missing template", R"({"objects": [{"template": "templates/gone"}]})", {"templates/gone"}},
        BadCase{"missing template field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "templates/gone"}]}]})",
                {"Probe.spawn", "templates/gone"}},
        BadCase{"template places itself", R"({"objects": [{"template": "templates/loop"}]})", {"templates/loop.json", "too deep"}},
        BadCase{"override of a missing child", R"({"objects": [{"template": "templates/ok", "overrides": {"Hat:Probe": {"count": 1}}}]})",
                {"Ok", "Hat"}},
        BadCase{"override of a missing component", R"({"objects": [{"template": "templates/ok", "overrides": {"Other": {}}}]})",
                {"Ok", "Other", "no component"}},
        BadCase{"unknown object key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", {"A", "positon", "unknown object key"}},
        BadCase{"a name that is not a string", R"({"objects": [{"name": 5}]})", {"name", "expected a string"}},
        BadCase{"a template instance's name that is not a string", R"({"objects": [{"template": "templates/ok", "name": [1]}]})",
                {"name", "expected a string"}},
        BadCase{"vector of the wrong size", R"({"objects": [{"name": "A", "position": [0, 0]}]})", {"A", "position", "[x, y, z]"}},
        BadCase{"not JSON", R"({"objects": [)", {"scenes/main.json", "not valid JSON"}},
        BadCase{"no objects list", R"({"things": []})", {"scenes/main.json", "objects"}}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
      // GoogleTest allows only letters, digits and underscores in these names, so "bad enum"
      // becomes bad_enum. The results must also differ from each other: two rows whose texts
      // differ only in punctuation would clash.
      std::string name = param.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A failed scene runs no hook at all: not even Awake of the objects that were fine.
struct HookCounter : Component {
  // Shared by all instances, so it can be read when no object of the failed scene is left. It also
  // keeps its value between tests, so a test has to reset it first.
  static inline int hooks = 0;
  void Awake() override { ++hooks; }
  // Counting OnDestroy as well catches a load that builds the good objects and then tears them
  // down again.
  void OnDestroy() override { ++hooks; }
};

TEST_F(ContentLoaderTest, AFailedSceneRunsNoHookAndKeepsThePersistentObjects) {
  registry_.Component<HookCounter>("HookCounter");
  GameObject& kept = engine_.CreateObject("Kept");
  // Has to come before the load: only objects marked this way are expected to outlive it.
  engine_.DontDestroyOnLoad(kept);
  HookCounter::hooks = 0;
  // Fine stands before Bad, so it has already been read when the unknown type is met. A loader
  // that woke each object as soon as it was read would leave a count of 1.
  const std::string error = LoadScene(R"({"objects": [{"name": "Fine", "components": [{"type": "HookCounter"}]},
                                                      {"name": "Bad", "components": [{"type": "Nope"}]}]})");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(HookCounter::hooks, 0);
  EXPECT_EQ(engine_.ObjectCount(), 1u);
  EXPECT_NE(engine_.Find("Kept"), nullptr);
}

TEST_F(ContentLoaderTest, CheckAllReportsEveryProblemWithItsPlace) {
  // A JSON true must not slip through as the number 1 in a whole-number field.
  dir_.Write("scenes/main.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": true}]}]})");
  // No scene places this template, and it is reported all the same: the check goes through the
  // files in the folders, not only what the scenes reach.
  dir_.Write("templates/bad.json", R"({"object": {"name": "T", "children": [{"name": "U", "components": [{"type": "Nope"}]}]}})");
  dir_.Write("profiles/broken.json", "{nope");
  ContentLoader loader(dir_.Path(), registry_);
  const auto problems = loader.CheckAll();
  std::string all;
  for (const auto& p : problems) all += p.ToString() + "\n";
  EXPECT_NE(all.find("scenes/main.json: A: Probe.count"), std::string::npos) << all;
  EXPECT_NE(all.find("templates/bad.json: T/U: Nope"), std::string::npos) << all;
  EXPECT_NE(all.find("profiles/broken.json"), std::string::npos) << all;
  // The exact count shows that build.json adds no problem and that the first error does not stop
  // the check from reaching the other files.
  EXPECT_EQ(problems.size(), 3u) << all;
}

// Fields that name files: a picture, a sprite, a track, a list of sprites and a sound.
struct Named : Component {
  // To the registry these are plain strings. Only registering them with File and a kind tells the
  // check to look for something on disk, while AudioClipRef says so by its type and needs just
  // Field.
  std::string picture, sprite, track;
  std::vector<std::string> sprites;
  AudioClipRef sound;
};

TEST_F(ContentLoaderTest, CheckAllReportsEveryMissingFileAFieldNames) {
  // The kinds differ in strictness: "cupcake" is a missing file for an Asset but a fine value for
  // a Sprite, and a Resource is looked up with .json added, so "levels/L2" is reported as
  // levels/L2.json.
  registry_.Component<Named>("Named")
      .File("picture", &Named::picture, FileKind::Asset)
      .File("sprite", &Named::sprite, FileKind::Sprite)
      .File("track", &Named::track, FileKind::Resource)
      .File("sprites", &Named::sprites, FileKind::Sprite)
      .Field("sound", &Named::sound);
  // The text "png" is no real picture, yet the first row expects no problem: the check asks
  // whether the file exists and does not decode it.
  dir_.Write("textures/a.png", "png");
  dir_.Write("levels/L1.json", R"({"object": {"name": "Track"}})");
  dir_.Write("audio/clips.json", R"({"clips": {"coin": {"length": 0.1, "tone": 440, "wave": "sine"}}})");
  const struct {
    const char* fields;
    const char* problem;  // "" when there is none
  } cases[] = {
      {R"("picture": "textures/a.png", "sprite": "textures/a.png", "track": "levels/L1", "sound": "coin")", ""},
      {R"("picture": "", "sprite": "", "track": "", "sound": null)", ""},
      {R"("sprite": "cupcake", "sprites": ["star", "textures/a.png"])", ""},  // plain names draw as colour
      {R"("track": "levels/L1.json")", ""},  // the extension is cut, as the level loader cuts it
      {R"("picture": "textures/b.png")", "Named.picture: no file textures/b.png"},
      {R"("picture": "cupcake")", "Named.picture: no file cupcake"},
      {R"("sprite": "textures/ui/cash.png")", "Named.sprite: no file textures/ui/cash.png"},
      {R"("sprites": ["textures/a.png", "textures/c.png"])", "Named.sprites: no file textures/c.png"},
      {R"("track": "levels/L2")", "Named.track: no file levels/L2.json"},
      {R"("sound": "bell")", "Named.sound: no clip \"bell\" in audio/clips.json"},
      {R"("picture": 3)", "Named.picture: expected a string"},
  };
  // Each row rewrites the scene and uses a new loader, so nothing read for the row before can
  // answer for this one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    dir_.Write("scenes/main.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": "Named", )") +
                                       c.fields + "}]}]}");
    ContentLoader loader(dir_.Path(), registry_);
    std::string all;
    for (const auto& p : loader.CheckAll()) all += p.ToString() + "\n";
    // The first character of "" is the terminating zero, so such a row takes the else branch.
    // Comparing the whole text, not searching in it, also fails a row that reports something
    // extra.
    if (*c.problem) EXPECT_EQ(all, std::string("scenes/main.json: A: ") + c.problem + "\n");
    else EXPECT_EQ(all, "");
  }
}

TEST_F(ContentLoaderTest, ARunBuildsASceneWhoseNamedFileIsMissing) {
  registry_.Component<Named>("Named").File("picture", &Named::picture, FileKind::Asset);
  // Only the content check looks for the file: a missing picture draws nothing, it stops no run.
  EXPECT_EQ(LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Named", "picture": "textures/b.png"}]}]})"),
            "");
  // The name is kept as written, so whoever draws the picture gets to decide what a missing file
  // means.
  EXPECT_EQ(engine_.Find("A")->GetComponent<Named>()->picture, "textures/b.png");
}

TEST_F(ContentLoaderTest, CheckAllSaysEachProblemOnce) {
  // The template is checked on its own and again where the scene places it.
  dir_.Write("templates/t.json", R"({"object": {"name": "T", "components": [{"type": "Probe", "count": "x"}]}})");
  dir_.Write("scenes/main.json", R"({"objects": [{"template": "templates/t"}, {"template": "templates/t"}]})");
  ContentLoader loader(dir_.Path(), registry_);
  const auto problems = loader.CheckAll();
  // The template is met three times, once on its own and twice through the scene. The text names
  // the template's file and not the scene object placing it, so the three reports are the same and
  // come out as one.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), "templates/t.json: T: Probe.count: expected a whole number");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component whose field is called "type", like the key that names the component.
struct Kind : Component {
  int type = 0;
};

// The outer "type" picks the component, so a field of that name cannot sit beside it. Keys inside
// "fields" are read only as field names, which lets both be given.
TEST_F(ContentLoaderTest, AFieldNamedLikeASpecKeyIsSetThroughFields) {
  registry_.Component<Kind>("Kind").Field("type", &Kind::type);
  ASSERT_EQ(LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Kind", "fields": {"type": 3}}]}]})"), "");
  EXPECT_EQ(engine_.Find("A")->GetComponent<Kind>()->type, 3);
  // A misspelled key inside "fields" is still an error, and its path reads Kind.typo, just as if
  // the key stood directly in the component.
  EXPECT_NE(LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Kind", "fields": {"typo": 3}}]}]})").find("Kind.typo"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
