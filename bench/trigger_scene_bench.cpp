// The trigger scene that a general engine's peer benchmark builds (a folder holding a project.godot
// and a bench.gd): 1,500 static box triggers along a 600-unit track and 500 moving box triggers,
// each a kinematic body, moved 8 units a second along +z at 50 fixed steps a second, in frames of
// 1/60 s; each static counts the triggers that enter it. The same counts, sizes, spreads, speed and
// rates as the peer's script, drawn from our own generator (seed 7).
//
//   trigger_scene_bench                      Google Benchmark: our frame of that scene
//   trigger_scene_bench --peer=DIR [--rounds=N] [--frames=N]
//                                            our run and the peer's (godot3-server, a tool to
//                                            measure against, not a dependency) alternating, N
//                                            rounds each; prints each round, the medians and the
//                                            peer's time over ours. Exits non-zero if either
//                                            cannot run.
//
// Each run times its frames as the peer does: from the scene made to the last frame's end, so the
// first step's contacts count.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStatics = 1500;
constexpr int kMovers = 500;

// Shared by every static: the peer connects each static's entry signal to one counter.
struct EnterCount : Component {
  long* entered = nullptr;
  void OnTriggerEnter(Collider&) override { ++*entered; }
};

// The peer's script moves every mover in its physics callback; so does this one component.
struct MoveAll : Component {
  std::vector<Transform*> movers;
  void FixedUpdate() override {
    const float dz = 8.0f * GetEngine().GetTime().DeltaTime();
    for (Transform* t : movers) {
      glm::vec3 p = t->Position();
      p.z += dz;
      t->SetPosition(p);
    }
  }
};

class Scene {
 public:
  Scene() : engine_(EngineConfig{.seed = 7, .fixed_delta_time = 0.02f}) {
    Random rng(7);
    for (int i = 0; i < kStatics; ++i) {
      GameObject& o = engine_.CreateObject("Static");
      o.Xform().SetPosition({rng.Range(-2.0f, 2.0f), 0.0f, rng.Range(0.0f, 600.0f)});
      o.AddComponent<BoxCollider>().is_trigger = true;
      o.AddComponent<EnterCount>().entered = &entered_;
    }
    auto& move = engine_.CreateObject("Movers").AddComponent<MoveAll>();
    for (int i = 0; i < kMovers; ++i) {
      GameObject& o = engine_.CreateObject("Mover");
      o.Xform().SetPosition({rng.Range(-2.0f, 2.0f), 0.0f, rng.Range(0.0f, 100.0f)});
      o.AddComponent<Rigidbody>().is_kinematic = true;
      o.AddComponent<BoxCollider>().is_trigger = true;
      move.movers.push_back(&o.Xform());
    }
  }
  void Frame() { engine_.Frame(kFrame); }
  long Entered() const { return entered_; }
  size_t Contacts() { return engine_.GetPhysics().ContactCount(); }

 private:
  long entered_ = 0;
  Engine engine_;
};

void BM_TriggerSceneFrame(benchmark::State& state) {
  // 3,000 frames (50 s of play) per scene, as the peer runs: the movers pass most of the track.
  std::optional<Scene> scene;
  int frame = 0;
  for (auto _ : state) {
    if (!scene || frame == 3000) {
      state.PauseTiming();
      scene.emplace();
      frame = 0;
      state.ResumeTiming();
    }
    scene->Frame();
    ++frame;
  }
  state.counters["contacts"] = static_cast<double>(scene->Contacts());
}
BENCHMARK(BM_TriggerSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(15000);

struct RoundResult {
  double us_per_frame = 0;
  long entered = 0;
};

RoundResult OurRound(int frames) {
  Scene scene;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) scene.Frame();
  const auto t1 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::micro>(t1 - t0).count() / frames, scene.Entered()};
}

// The peer in a copy of its folder (the engine writes beside its project), started straight (no
// shell), its output parsed.
std::optional<RoundResult> PeerRound(const std::filesystem::path& copy, int frames, std::string* error) {
  std::vector<std::string> args = {"godot3-server", "--path", copy.string(), "--fixed-fps", "60",
                                   "--frames=" + std::to_string(frames)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "no pipe";
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::optional<RoundResult> result;
  if (FILE* out = fdopen(fds[0], "r")) {
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), out)) {
      int n = 0;
      long total = 0, entered = 0;
      double per = 0;
      if (std::sscanf(line.data(), "frames=%d total_us=%ld us_per_frame=%lf entered=%ld", &n, &total, &per, &entered) == 4)
        result = RoundResult{per, entered};
    }
    std::fclose(out);
  } else {
    close(fds[0]);
  }
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  if (!result)
    *error = "godot3-server printed no result (wait status " + std::to_string(status) + "; 127: not installed)";
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int Compare(const std::filesystem::path& peer, int rounds, int frames) {
  if (!std::filesystem::exists(peer / "project.godot")) {
    std::fprintf(stderr, "no project.godot in %s\n", peer.c_str());
    return 2;
  }
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("trigger-scene-peer-" + std::to_string(getpid()));
  std::filesystem::remove_all(copy);
  std::filesystem::copy(peer, copy, std::filesystem::copy_options::recursive);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  std::vector<double> ours, theirs;
  int status = 0;
  for (int r = 0; r < rounds; ++r) {
    const RoundResult our = OurRound(frames);
    std::string error;
    const std::optional<RoundResult> their = PeerRound(copy, frames, &error);
    if (!their) {
      std::fprintf(stderr, "peer: %s\n", error.c_str());
      status = 1;
      break;
    }
    ours.push_back(our.us_per_frame);
    theirs.push_back(their->us_per_frame);
    std::printf("round %d: ours %.2f us/frame (%ld entries), peer %.2f us/frame (%ld entries), ratio %.1f\n", r + 1,
                our.us_per_frame, our.entered, their->us_per_frame, their->entered,
                their->us_per_frame / our.us_per_frame);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(copy);
  if (status != 0) return status;
  std::printf("median of %d rounds, %d frames each: ours %.2f us/frame, peer %.2f us/frame, peer / ours %.1f\n", rounds,
              frames, Median(ours), Median(theirs), Median(theirs) / Median(ours));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> peer;
  int rounds = 5, frames = 3000;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with("--peer=")) peer = std::filesystem::path(a.substr(7));
    else if (a.starts_with("--rounds=")) rounds = std::max(1, std::atoi(argv[i] + 9));
    else if (a.starts_with("--frames=")) frames = std::max(1, std::atoi(argv[i] + 9));
    else rest.push_back(argv[i]);
  }
  if (peer) return Compare(*peer, rounds, frames);
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
