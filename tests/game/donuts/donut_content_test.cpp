// The shipped donut template as a player meets it: three designs with all sixteen layers, bad
// looks where the game needs them, a dough ball at first, and looks that can be told apart (the
// designs' shapes, dough, fried and burnt colours, a cream tint per design, toppings in their own
// colours).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "donut_fixture.h"
#include "platform/engine/material.h"
#include "platform/engine/render.h"

namespace game::donut_test {
namespace {

// Spawns the shipped template through the fixture and reads it back without running any donut
// operation. The first test walks Layers() over the designs and wants a good look for each layer,
// and a bad look for the layers not named in this set. The second runs one frame so the donut can
// start, then reads what it shows. The third compares meshes and material paths as sets, so the
// order of parts does not matter there, but takes a layer's colour from its first renderer.
const std::set<std::string> kGoodOnly{"CuttedDough", "rainbowTopping", "Unicorn", "Wings"};

// Hidden parts are included, since most layers of a fresh donut are inactive and would be missed
// otherwise. A null variant gives an empty list, so a missing bad look may be passed in.
std::vector<engine::MeshRenderer*> Renderers(const engine::GameObject* variant) {
  return variant ? variant->GetComponentsInChildren<engine::MeshRenderer>(/*include_inactive=*/true)
                 : std::vector<engine::MeshRenderer*>{};
}

// The weights add up to 1, so white gives 1 and black 0; alpha is ignored.
float Luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Keyed by path, so several renderers with the same material give one entry.
std::set<std::string> MaterialsOf(const engine::GameObject* variant) {
  std::set<std::string> out;
  for (engine::MeshRenderer* r : Renderers(variant))
    for (const engine::MaterialRef& m : r->materials) out.insert(m.Path());
  return out;
}

TEST_F(DonutModelTest, TheDonutHasThreeDesignsWithEveryLayerAndTheBadLooksTheGameNeeds) {
  DonutProperties& d = Spawn();
  ASSERT_EQ(d.AllObjs.size(), 3u);
  EXPECT_EQ(d.AllObjs[0].Name, "Plain ring");
  EXPECT_EQ(d.AllObjs[1].Name, "Star");
  EXPECT_EQ(d.AllObjs[2].Name, "Heart");
  for (const DonutType& design : d.AllObjs) {
    ASSERT_TRUE(design.Parent) << design.Name;
    for (const auto& [name, layer] : Layers()) {
      const DonutItems& items = design.*layer;
      ASSERT_TRUE(items.Good) << design.Name << " " << name;
      EXPECT_TRUE(items.Good->Xform().IsChildOf(design.Parent->Xform())) << design.Name << " " << name;
      // Checked both ways: Wings is in the set, so a bad look there fails, while Apple is not, so
      // a missing bad look fails.
      EXPECT_EQ(static_cast<bool>(items.Bad), kGoodOnly.count(name) == 0) << design.Name << " " << name;
      for (const engine::GameObject* variant : {items.Good.Get(), items.Bad.Get()}) {
        if (!variant) continue;
        EXPECT_FALSE(Renderers(variant).empty()) << design.Name << " " << name << " has something to see";
        for (engine::MeshRenderer* r : Renderers(variant)) {
          ASSERT_NE(r->SharedMaterial(), nullptr);
          EXPECT_FALSE(r->SharedMaterial()->IsError()) << design.Name << " " << name << " " << r->Owner().Path();
        }
      }
    }
  }
  EXPECT_TRUE(d.colider) << "the trigger the line and the level flow switch";
  EXPECT_FALSE(d.StinkyParticles->ActiveSelf());
  EXPECT_FALSE(d.VIP->ActiveSelf());
}

TEST_F(DonutModelTest, ADonutStartsAsADoughBallOfThePlainRing) {
  DonutProperties& d = Spawn();
  Frames(1);
  EXPECT_EQ(d.Index, 0);
  EXPECT_TRUE(d.AllObjs[0].Parent->ActiveSelf());
  EXPECT_FALSE(d.AllObjs[1].Parent->ActiveSelf());
  EXPECT_FALSE(d.AllObjs[2].Parent->ActiveSelf());
  EXPECT_EQ(ShownVariants(d), (std::vector<std::pair<std::string, ObjectType>>{{"Dough", ObjectType::Good}}));
  EXPECT_FALSE(d.isRolled || d.isCuted || d.IsBaked);
  EXPECT_TRUE(d.IsBad()) << "raw dough is not a finished donut";
}

TEST_F(DonutModelTest, TheLooksCanBeToldApart) {
  DonutProperties& d = Spawn();
  // Each design's fried body has its own shape.
  std::set<std::multiset<engine::PrimitiveType>> body_shapes;
  for (const DonutType& design : d.AllObjs) {
    // A multiset keeps repeats, so a body of two equal primitives differs from a body of one.
    // Sizes and positions are not compared.
    std::multiset<engine::PrimitiveType> meshes;
    for (engine::MeshRenderer* r : Renderers(design.Fryed.Good.Get())) meshes.insert(r->mesh);
    body_shapes.insert(meshes);
  }
  EXPECT_EQ(body_shapes.size(), 3u) << "ring, star and heart bodies differ";

  for (const DonutType& design : d.AllObjs) {
    const float dough = Luminance(Renderers(design.Dough.Good.Get())[0]->EffectiveColor());
    const float fried = Luminance(Renderers(design.Fryed.Good.Get())[0]->EffectiveColor());
    const float burnt = Luminance(Renderers(design.Fryed.Bad.Get())[0]->EffectiveColor());
    // With a fried luminance of 0.5, dough must be above 0.65 and burnt below 0.2.
    EXPECT_GT(dough, fried + 0.15f) << design.Name << ": dough is paler than fried";
    EXPECT_GT(fried, burnt + 0.3f) << design.Name << ": burnt is far darker";
  }
  std::set<std::vector<float>> cream_tints;
  for (const DonutType& design : d.AllObjs) {
    const glm::vec4 c = Renderers(design.LiquidCream.Good.Get())[0]->EffectiveColor();
    cream_tints.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(cream_tints.size(), 3u) << "each design's cream has its own tint";

  // Toppings use colours of their own, and their bad looks other ones.
  const DonutType& ring = d.AllObjs[0];
  std::set<std::string> body = MaterialsOf(ring.Dough.Good.Get());
  for (const auto* items : {&ring.Fryed, &ring.Rolled, &ring.LiquidCream, &ring.CuttedDough})
    for (const std::string& m : MaterialsOf(items->Good.Get())) body.insert(m);
  std::map<std::string, std::set<std::string>> topping_colours;
  for (const char* name : {"Apple", "Bunties", "Lollipop", "Sprinkle", "Strawberry", "Berry", "JCandy"}) {
    // Names are compared as text, not as pointers. The result is dereferenced at once, so a name
    // in this list must be spelled exactly as in Layers().
    const auto it = std::find_if(Layers().begin(), Layers().end(), [&](const auto& l) { return l.first == std::string(name); });
    const DonutItems& items = ring.*(it->second);
    const std::set<std::string> good = MaterialsOf(items.Good.Get());
    const std::set<std::string> bad = MaterialsOf(items.Bad.Get());
    bool differs_from_bad = false;
    // One good material missing from the bad look is enough: {red, pink} against {red, brown}
    // differs through pink.
    for (const std::string& m : good) {
      EXPECT_EQ(body.count(m), 0u) << name << " uses the body colour " << m;
      differs_from_bad = differs_from_bad || bad.count(m) == 0;
    }
    EXPECT_TRUE(differs_from_bad) << name << " looks the same good and bad";
    topping_colours[name] = good;
  }
  // No two toppings look alike: each has a colour the others lack.
  for (const auto& [name, colours] : topping_colours) {
    std::set<std::string> others;
    for (const auto& [other, other_colours] : topping_colours)
      if (other != name) others.insert(other_colours.begin(), other_colours.end());
    bool own = false;
    // A colour shared by two toppings counts for neither, so a topping passes only through a
    // material found in no other topping's good look.
    for (const std::string& m : colours) own = own || others.count(m) == 0;
    EXPECT_TRUE(own) << name;
  }
}

}  // namespace
}  // namespace game::donut_test
