// The engine: owns every game object, the clocks, the random generator, input, physics and timed
// routines, and runs one frame at a time in a fixed order (see Frame() in engine.cpp). Scenes come
// from a ContentSource (the content loader) by build index; loads happen at the end of the frame.
// One engine runs per process at a time, reachable through Engine::Current() for static facades.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/time.h"

namespace engine {

class DebugGui;
class MaterialLibrary;
class Physics;
class Prefs;
class Engine;

// Where scenes and object templates come from (the content loader; tests may build in code).
class ContentSource {
 public:
  virtual ~ContentSource() = default;
  virtual int SceneCount() const = 0;
  // Builds the objects of a scene into the engine, inside a batch the engine opens.
  virtual bool BuildScene(Engine& engine, int build_index, std::string* error) = 0;
  // Builds one instance of the template at a resource path ("templates/donut") under parent; null
  // with a message when it cannot. The instance's awake and enable calls run before this returns.
  virtual GameObject* Instantiate(Engine& engine, std::string_view resource_path, Transform* parent,
                                  std::string* error) = 0;
  // Reads a template ahead of use so that a later Instantiate costs no parsing.
  virtual bool Preload(std::string_view resource_path, std::string* error) = 0;
};

// An asynchronous template load: done on a later frame than the one it was asked in.
struct TemplateLoad {
  std::string path;
  bool done = false;
  bool ok = false;
  std::string error;
};

struct Screen {
  int width = 1080;  // the display's native pixels; pointer input is in these
  int height = 1920;
  int refresh_rate = 60;
  float dpi = 420;
  // The resolution the game asked to render at (SetResolution); 0 while it renders natively.
  int render_width = 0;
  int render_height = 0;
  bool full_screen = true;

  // A size below one pixel is refused: nothing can be drawn into it.
  void SetResolution(int w, int h, bool full) {
    if (w < 1 || h < 1) return;
    render_width = w;
    render_height = h;
    full_screen = full;
  }
};

struct EngineConfig {
  uint64_t seed = 1;
  float fixed_delta_time = 0.02f;
  // Only holds objects (the content loader's built templates): never becomes Current().
  bool holds_only = false;
};

// True when the object or one of its parents is waiting to be destroyed at the end of the frame.
bool DestroyPendingInHierarchy(const GameObject& object);

class Engine {
 public:
  explicit Engine(const EngineConfig& config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine* Current();

  // One frame of unscaled_dt seconds: see engine.cpp for the order of the steps.
  void Frame(float unscaled_dt);

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Destroys at the end of this frame, or after delay seconds of scaled time.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // "Root/Child" path from a root; only objects active in the hierarchy unless asked.
  GameObject* Find(std::string_view path, bool include_inactive = false) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // In hierarchy order. Each type's full list is kept until the hierarchy next changes (an object
  // or component made or destroyed, a parent or sibling order changed), so a query made every frame
  // costs a filter on the active and destroyed flags, not a walk of the scene.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, include_inactive);
    return out;
  }
  // The same into a list the caller keeps (cleared first), for per-frame callers that must not allocate.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool include_inactive = false) const {
    out.clear();
    for (const Found& f : AllOfType<T>())
      if (Listed(f, include_inactive)) out.push_back(static_cast<T*>(f.as_type));
  }
  // The first of them.
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    for (const Found& f : AllOfType<T>())
      if (Listed(f, include_inactive)) return static_cast<T*>(f.as_type);
    return nullptr;
  }
  // Called by objects and transforms whenever the hierarchy's shape or order changes.
  void NoteHierarchyChange() { ++hierarchy_version_; }
  // Moves on with every such change: what was found in the hierarchy at one version holds until it moves.
  uint64_t HierarchyVersion() const { return hierarchy_version_; }
  // Moves on whenever an object becomes active or inactive in the hierarchy (which the hierarchy
  // version does not follow): a list of the active objects somewhere holds until either moves.
  uint64_t ActivationVersion() const { return activation_version_; }

  // Objects created between BeginBatch and EndBatch get their awake and enable calls only at
  // EndBatch, after every field and reference has been set (scene and template loading).
  void BeginBatch();
  void EndBatch();
  // Ends the batch by dropping what it made, without a single hook being called (failed loads).
  void AbandonBatch();

  // Templates ("templates/donut"). Instantiate builds at once (null and logged when it cannot);
  // LoadTemplateAsync finishes at the end of the frame, so callers see it done from the next frame.
  // A placing made while a component of a placed object runs a hook is one level deeper than that
  // object's placing; placings deeper than kMaxPlacingDepth, or more than kMaxPlacingsPerFrame in
  // one frame, are refused as a content fault (a template placing itself would never end).
  GameObject* Instantiate(std::string_view resource_path, Transform* parent = nullptr);
  static constexpr int kMaxPlacingDepth = 16;
  static constexpr int kMaxPlacingsPerFrame = 4096;
  std::shared_ptr<const TemplateLoad> LoadTemplateAsync(std::string_view resource_path);

  // Scenes.
  void SetContentSource(ContentSource* source) { scene_source_ = source; }
  ContentSource* GetContentSource() const { return scene_source_; }
  void LoadScene(int build_index) { pending_scene_ = build_index; }
  // Loads at once (start-up); false with a message when the scene cannot be built.
  bool LoadSceneNow(int build_index, std::string* error);
  int ActiveScene() const { return active_scene_; }
  int SceneCount() const { return scene_source_ ? scene_source_->SceneCount() : 0; }
  const std::string& LastSceneError() const { return last_scene_error_; }
  // A fault of the content found while it runs (a level that cannot be loaded, placings past their
  // bounds): logged as an error, and the first one kept for the front end, which ends the run on it.
  void ReportContentFault(std::string_view message);
  const std::string& ContentFault() const { return content_fault_; }
  // Raised with the new build index after a scene has loaded and its objects are awake and enabled
  // (their Start still to come). Subscribers unsubscribe when they go away.
  Event<int>& ActiveSceneChanged() { return active_scene_changed_; }

  // The immediate-mode debug GUI pass: every active, enabled component's OnGui, in registration
  // order. Front ends call it after Frame() (the desktop draws it; donut-sim lets scripts click it).
  void RunGui(DebugGui& gui);

  // Application events, delivered to every awake component on an active object. While paused the
  // app does not have the screen (a full-screen ad, the home screen): Frame() runs nothing and only
  // lets real time pass, and a held finger is lifted (a cancel, never a click) at the first frame
  // back. Front ends send them in a phone's order: leaving, focus false then pause true; returning,
  // pause false then focus true.
  void SetPaused(bool paused);
  void SetFocus(bool focused);
  bool Paused() const { return paused_; }
  bool Focused() const { return focused_; }
  void Quit() { quit_requested_ = true; }
  bool QuitRequested() const { return quit_requested_; }

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  Screen& GetScreen() { return screen_; }
  Device& GetDevice() { return device_; }
  RoutineScheduler& Routines() { return routines_; }
  Physics& GetPhysics() { return *physics_; }
  // The stored settings; set by the front end (an in-memory store until then).
  Prefs& GetPrefs() { return *prefs_; }
  void SetPrefs(Prefs* prefs);
  // Materials, textures and render settings (material.h).
  MaterialLibrary& Materials() { return *materials_; }

  // Counts for tests and tools.
  size_t ObjectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  void RegisterComponent(Component& c);
  void ActivateComponents(GameObject& object);
  void DeactivateComponents(GameObject& object);
  void QueueStart(Component& c);
  void FlushStarts();
  void RunFixedSteps();
  template <class Fn>
  void Visit(std::vector<Component*>& list, Fn&& call);
  void RunDelayedDestroys();
  void FinishAsyncLoads();
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void UnlinkAll(const std::vector<Component*>& dying);
  struct Found {
    Component* component;
    void* as_type;  // the same component as the queried type
  };
  struct TypeQuery {
    void* (*cast)(Component&);
    std::vector<Found> found;
  };
  // Every component (inactive and pending ones too) that cast finds. When the hierarchy has moved
  // on, one walk of the scene refreshes every type asked for so far.
  const std::vector<Found>& AllOfType(const std::type_info& type, void* (*cast)(Component&)) const;
  template <class T>
  const std::vector<Found>& AllOfType() const {
    return AllOfType(typeid(T), [](Component& c) -> void* { return dynamic_cast<T*>(&c); });
  }
  static bool Listed(const Found& f, bool include_inactive) {
    return !f.component->destroy_pending_ && (include_inactive || f.component->Owner().ActiveInHierarchy());
  }
  // Per most-derived component type, kept in its cast table: the queries it answers, with the
  // offset of the queried type in it (fixed for a complete type), so a walk needs no cast.
  using QueryMatch = CastTable::QueryMatch;
  const std::vector<QueryMatch>& MatchesOf(Component& c) const;
  bool Queried(Component& c) const { return !MatchesOf(c).empty(); }
  CastTable& CastsOf(Component& c);
  void SwitchScene(int build_index);
  // Calls fn on every awake component of an active object that has a pause or focus hook.
  void BroadcastApplication(const std::function<void(Component&)>& fn);

  Time time_;
  Random random_;
  Input input_;
  Screen screen_;
  Device device_;
  RoutineScheduler routines_{time_, hook_depth_};
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Prefs> own_prefs_;
  Prefs* prefs_ = nullptr;
  std::unique_ptr<MaterialLibrary> materials_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // Components that override a step hook, in registration order; null entries are swept at frame end.
  std::vector<Component*> fixed_updaters_, updaters_, late_updaters_, gui_drawers_;
  bool hook_lists_have_gaps_ = false;  // one of them holds a null: most frames destroy nothing
  std::vector<Ref<Component>> start_queue_;
  std::vector<Ref<GameObject>> destroy_objects_;
  std::vector<Ref<Component>> destroy_components_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<std::shared_ptr<TemplateLoad>> async_loads_;
  uint64_t hierarchy_version_ = 1;
  uint64_t activation_version_ = 1;
  // Keyed by the type's info object: hashing its name costs more than the walk it saves.
  mutable std::vector<TypeQuery> type_queries_;
  mutable std::unordered_map<const std::type_info*, size_t> query_of_type_;
  mutable uint64_t queries_version_ = 0;
  std::unordered_map<const std::type_info*, std::unique_ptr<CastTable>> casts_;  // by most-derived type
  bool sweep_needed_ = false;  // objects destroyed since the last sweep of objects_
  std::vector<GameObject*> batch_;
  std::vector<Transform*> refresh_stack_;  // GameObject::RefreshActive's copies of children lists
  std::vector<Ref<Component>> broadcast_stack_;  // BroadcastApplication's lists, one above another
  int batch_depth_ = 0;
  uint64_t next_order_ = 1;
  double fixed_accumulator_ = 0;

  ContentSource* scene_source_ = nullptr;
  int pending_scene_ = -1;
  int active_scene_ = -1;
  std::string last_scene_error_;
  std::string content_fault_;
  // The placing depth of the object whose hook runs now (0 outside hooks), what CreateObject gives
  // a new object, and the run-time placings of this frame.
  int hook_depth_ = 0;
  int creating_depth_ = 0;
  int placings_this_frame_ = 0;
  Event<int> active_scene_changed_;
  bool paused_ = false;
  bool focused_ = true;
  bool quit_requested_ = false;
  Engine* previous_current_ = nullptr;
  bool holds_only_ = false;
};

}  // namespace engine
