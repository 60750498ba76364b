// Cost of one engine frame (fixed step, trigger physics, update, routines) for a track of 2,000
// objects of which 500 are moving trigger colliders with bodies, like a long level's donuts and
// pickups. Frames are 0.02 s so that every frame runs exactly one fixed step.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"

namespace {

using namespace engine;

// Moves its object along the track and back, so contacts begin and end all the time.
struct Mover : Component {
  float speed = 3.0f;
  float start_z = 0;
  int contacts = 0;
  void Start() override { start_z = Xform().Position().z; }
  void Update() override {
    glm::vec3 p = Xform().Position();
    p.z += speed * GetEngine().GetTime().DeltaTime();
    if (p.z > start_z + 20 || p.z < start_z - 20) speed = -speed;
    Xform().SetPosition(p);
  }
  void OnTriggerEnter(Collider&) override { ++contacts; }
  void OnTriggerExit(Collider&) override { --contacts; }
};

// A routine per pickup that bobs it now and then: the routine step has real work.
struct Bobber : Component {
  void Start() override { StartRoutine(Bob()); }
  Routine Bob() {
    for (;;) {
      co_await Seconds{0.25f};
      Xform().SetLocalScale(Xform().LocalScale() * 1.0f);
    }
  }
};

void BuildTrack(Engine& engine, int total, int moving) {
  Random rng(7);
  for (int i = 0; i < total; ++i) {
    const float z = 2000.0f * static_cast<float>(i) / static_cast<float>(total);
    // Every (total / moving)-th object moves, so movers run among the pickups.
    const bool mover = i % (total / moving) == 0;
    GameObject& o = engine.CreateObject(mover ? "Donut" : "Pickup");
    o.Xform().SetPosition({rng.Range(-2.0f, 2.0f), 0.5f, z});
    if (mover) {
      auto& body = o.AddComponent<Rigidbody>();
      body.is_kinematic = true;
      auto& sphere = o.AddComponent<SphereCollider>();
      sphere.is_trigger = true;
      sphere.radius = 0.4f;
      o.AddComponent<Mover>();
    } else {
      auto& box = o.AddComponent<BoxCollider>();
      box.is_trigger = true;
      box.size = {1.5f, 1.0f, 1.0f};
      if (i % 4 == 1) o.AddComponent<Bobber>();
    }
  }
}

void BM_Frame(benchmark::State& state) {
  EngineConfig config;
  Engine engine(config);
  BuildTrack(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 10; ++i) engine.Frame(0.02f);  // starts, first contacts
  for (auto _ : state) engine.Frame(0.02f);
  state.counters["contacts"] = static_cast<double>(engine.GetPhysics().ContactCount());
  state.counters["routines"] = static_cast<double>(engine.Routines().Count());
}
BENCHMARK(BM_Frame)->Args({2000, 500})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
