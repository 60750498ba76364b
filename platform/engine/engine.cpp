// The frame function and the lifecycle rules. While the app is paused no frame runs: Frame() only
// moves the unscaled clock on by the time away, so the first frame back is one ordinary step with no
// fixed steps to catch up. The order of one frame, stated once:
//   0. clocks advance and the queued input is applied;
//   1. creation hooks: components enabled since the last frame get Start (awake and on-enable ran
//      when they became active);
//   2. zero or more fixed steps of scaled time: fixed-update on every enabled component, then the
//      physics step with its trigger enter / stay / exit calls;
//   3. update;
//   4. timed routines advance;
//   5. late-update;
//   6. asynchronous template loads finish; due delayed destroys, then deferred destruction and a
//      deferred scene load take effect.
// Rendering is the front end's business after Frame() returns. Lists are walked by index so that a
// callback may add objects; removals are swept at the end of the frame.
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/physics.h"
#include "platform/engine/prefs.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

// Fixed steps are counted on an accumulator of float frame times; the slack keeps 50 steps per
// second of 1/60 s frames from turning into 49 through rounding.
constexpr double kStepSlack = 1e-7;

// True when an object above this one is being destroyed: that destruction covers this one too.
bool AncestorDestroyPending(const GameObject& object) {
  for (const Transform* t = object.Xform().Parent(); t; t = t->Parent())
    if (t->Owner().DestroyPending()) return true;
  return false;
}

}  // namespace

Engine* Engine::Current() { return g_current; }

bool DestroyPendingInHierarchy(const GameObject& object) {
  for (const Transform* t = &object.Xform(); t; t = t->Parent())
    if (t->Owner().DestroyPending()) return true;
  return false;
}

Engine::Engine(const EngineConfig& config) : random_(config.seed), physics_(std::make_unique<Physics>()) {
  time_.fixed_delta_time = config.fixed_delta_time;
  own_prefs_ = Prefs::InMemory();
  prefs_ = own_prefs_.get();
  materials_ = std::make_unique<MaterialLibrary>(this);
  holds_only_ = config.holds_only;
  if (holds_only_) return;
  previous_current_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  if (holds_only_) {
    // Nothing here was ever placed, so no hook has run and none is due: everything is freed at
    // once, without a destruction's bookkeeping.
    objects_.clear();
    return;
  }
  // Everything gets its disable and destroy calls, as on a quit. Going through the queue lets a
  // destroy hook destroy other objects without one being freed while still listed as a root.
  ProcessDestroys();
  while (!roots_.empty()) {
    GameObject& root = *roots_.back();
    if (root.destroy_pending_)
      DestroyNow(root);  // marked by a hook but not queued: nothing else would reach it
    else
      Destroy(root);
    ProcessDestroys();
  }
  objects_.clear();
  // A scratch engine (content checks) hands Current() back to the one that was running.
  if (g_current == this) g_current = previous_current_;
}

void Engine::SetPrefs(Prefs* prefs) { prefs_ = prefs ? prefs : own_prefs_.get(); }

// ---- The frame ---------------------------------------------------------------------------------

void Engine::Frame(float unscaled_dt) {
  if (paused_) {
    time_.unscaled_time += std::max(unscaled_dt, 0.0f);
    return;
  }
  // 0. Clocks and input.
  const float dt = std::clamp(unscaled_dt, 0.0f, time_.maximum_delta_time);
  ++time_.frame_count;
  placings_this_frame_ = 0;
  time_.unscaled_delta_time = dt;
  time_.unscaled_time += dt;
  time_.delta_time = dt * time_.time_scale;
  time_.time += time_.delta_time;
  input_.BeginFrame();

  // 1. Start for components enabled since the last frame.
  FlushStarts();

  // 2. Fixed steps and physics.
  RunFixedSteps();

  // 3. Update (components enabled during the fixed steps start first).
  FlushStarts();
  Visit(updaters_, [](Component& c) { c.Update(); });

  // 4. Timed routines.
  routines_.Step();

  // 5. Late update.
  Visit(late_updaters_, [](Component& c) { c.LateUpdate(); });

  // 6. Asynchronous loads finish, deferred destruction, then the deferred scene load.
  FinishAsyncLoads();
  RunDelayedDestroys();
  ProcessDestroys();
  if (pending_scene_ >= 0) {
    const int index = pending_scene_;
    pending_scene_ = -1;
    SwitchScene(index);
  }
  if (hook_lists_have_gaps_) {
    for (auto* list : {&fixed_updaters_, &updaters_, &late_updaters_, &gui_drawers_})
      list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    hook_lists_have_gaps_ = false;
  }
}

template <class Fn>
void Engine::Visit(std::vector<Component*>& list, Fn&& call) {
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->enable_called_) {
      hook_depth_ = c->placing_depth_;
      call(*c);
    }
  }
  hook_depth_ = 0;
}

void Engine::RunFixedSteps() {
  fixed_accumulator_ += time_.delta_time;
  const double step = time_.fixed_delta_time;
  const float frame_delta = time_.delta_time;
  while (step > 0 && fixed_accumulator_ + kStepSlack >= step) {
    fixed_accumulator_ -= step;
    time_.in_fixed_step = true;
    time_.delta_time = time_.fixed_delta_time;  // what game code reads inside a step
    time_.fixed_time += step;
    Visit(fixed_updaters_, [](Component& c) { c.FixedUpdate(); });
    physics_->Step(time_.fixed_delta_time);
    time_.in_fixed_step = false;
  }
  time_.delta_time = frame_delta;
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;
}

void Engine::RunGui(DebugGui& gui) {
  Visit(gui_drawers_, [&gui](Component& c) { c.OnGui(gui); });
}

// ---- Objects and components --------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  NoteHierarchyChange();
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.placing_depth_ = static_cast<uint16_t>(std::max(creating_depth_, hook_depth_));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
    o.persistent_ = parent->Root().Owner().persistent_;
  } else {
    roots_.push_back(&o);
  }
  if (batch_depth_ > 0) {
    batch_.push_back(&o);
  } else {
    o.placed_ = true;
    o.active_in_hierarchy_ = o.active_self_ && (!parent || parent->Owner().active_in_hierarchy_);
  }
  return o;
}

void Engine::RegisterComponent(Component& c) {
  c.order_ = next_order_++;
  c.placing_depth_ = c.owner_->placing_depth_;
  if (c.hooks_ & kHookFixedUpdate) fixed_updaters_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) late_updaters_.push_back(&c);
  if (c.hooks_ & kHookGui) gui_drawers_.push_back(&c);
}

void Engine::ActivateComponents(GameObject& object) {
  auto& comps = object.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.destroy_pending_) continue;
    const int outer_depth = hook_depth_;
    hook_depth_ = c.placing_depth_;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (!object.active_in_hierarchy_) {  // the awake call switched its own object off
      hook_depth_ = outer_depth;
      return;
    }
    if (c.enabled_ && !c.enable_called_) {
      c.enable_called_ = true;
      c.OnEnable();
      QueueStart(c);
    }
    hook_depth_ = outer_depth;
  }
}

void Engine::DeactivateComponents(GameObject& object) {
  auto& comps = object.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.enable_called_) {
      c.enable_called_ = false;
      c.OnDisable();
    }
  }
  for (size_t i = 0; i < comps.size(); ++i) routines_.StopAllOf(comps[i].get());
}

void Engine::QueueStart(Component& c) {
  if (c.started_ || c.start_queued_) return;
  c.start_queued_ = true;
  start_queue_.emplace_back(&c);
}

void Engine::FlushStarts() {
  for (size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i].Get();
    if (!c) continue;
    c->start_queued_ = false;
    // A component destroyed before its first frame (a duplicate singleton that removes itself in
    // Awake) never starts.
    if (!c->started_ && c->enable_called_ && !c->destroy_pending_ && !DestroyPendingInHierarchy(c->Owner())) {
      c->started_ = true;
      const int outer_depth = hook_depth_;
      hook_depth_ = c->placing_depth_;
      c->Start();
      hook_depth_ = outer_depth;
    }
  }
  start_queue_.clear();
}

void Engine::BeginBatch() { ++batch_depth_; }

void Engine::EndBatch() {
  assert(batch_depth_ > 0);
  if (--batch_depth_ > 0) return;
  std::vector<GameObject*> batch;
  batch.swap(batch_);
  // Room to switch on and start everything made here in one frame: a hierarchy kept inactive since
  // its load (a pool, a finish decoration) may be switched on all at once in play.
  size_t components = 0;
  for (GameObject* o : batch) components += o->components_.size();
  start_queue_.reserve(start_queue_.size() + components);
  refresh_stack_.reserve(refresh_stack_.size() + batch.size());
  for (GameObject* o : batch) o->placed_ = true;
  for (GameObject* o : batch) {
    bool active = true;
    for (const Transform* t = &o->transform_; t; t = t->Parent()) active = active && t->Owner().active_self_;
    o->active_in_hierarchy_ = active;
  }
  std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
  for (auto& r : refs)
    if (GameObject* o = r.Get(); o && o->active_in_hierarchy_ && !o->destroy_pending_) ActivateComponents(*o);
}

void Engine::AbandonBatch() {
  // The objects were never placed, so they leave without a hook being called.
  assert(batch_depth_ > 0);
  if (--batch_depth_ > 0) return;
  std::vector<GameObject*> made;
  made.swap(batch_);
  const std::unordered_set<GameObject*> in_batch(made.begin(), made.end());
  for (GameObject* o : made) o->placed_ = true;
  for (GameObject* o : made)
    if (!o->transform_.parent_ || !in_batch.count(&o->transform_.parent_->Owner())) Destroy(*o);
  ProcessDestroys();
}

GameObject* Engine::Instantiate(std::string_view resource_path, Transform* parent) {
  if (!scene_source_) {
    LogError("engine", "no content to instantiate " + std::string(resource_path) + " from");
    return nullptr;
  }
  const int depth = hook_depth_ + 1;
  if (depth > kMaxPlacingDepth || ++placings_this_frame_ > kMaxPlacingsPerFrame) {
    // Once one is refused, the rest of a runaway chain would say the same.
    if (content_fault_.empty())
      ReportContentFault(
          "placing " + std::string(resource_path) + " refused: " +
          (depth > kMaxPlacingDepth
               ? "templates placed at run time by one another are nested more than " +
                     std::to_string(kMaxPlacingDepth) + " deep"
               : "more than " + std::to_string(kMaxPlacingsPerFrame) + " templates placed in one frame") +
          " (a template that places itself, directly or through others?)");
    return nullptr;
  }
  std::string error;
  const int outer_creating = creating_depth_;
  creating_depth_ = depth;
  GameObject* o = scene_source_->Instantiate(*this, resource_path, parent, &error);
  creating_depth_ = outer_creating;
  if (!o) LogError("engine", error);
  return o;
}

void Engine::ReportContentFault(std::string_view message) {
  LogError("engine", message);
  if (content_fault_.empty()) content_fault_ = std::string(message);
}

std::shared_ptr<const TemplateLoad> Engine::LoadTemplateAsync(std::string_view resource_path) {
  auto load = std::make_shared<TemplateLoad>();
  load->path = std::string(resource_path);
  async_loads_.push_back(load);
  return load;
}

void Engine::FinishAsyncLoads() {
  std::vector<std::shared_ptr<TemplateLoad>> loads;
  loads.swap(async_loads_);
  for (auto& load : loads) {
    load->ok = scene_source_ && scene_source_->Preload(load->path, &load->error);
    if (!scene_source_) load->error = "no content to load " + load->path + " from";
    load->done = true;
  }
}

void Engine::Destroy(GameObject& object, float delay) {
  if (delay > 0) {
    delayed_destroys_.push_back({Ref<GameObject>(object), time_.time + delay});
    return;
  }
  if (object.destroy_pending_) return;
  object.destroy_pending_ = true;
  destroy_objects_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
  if (component.destroy_pending_) return;
  component.destroy_pending_ = true;
  destroy_components_.emplace_back(component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform_.Root().Owner();
  if (&root != &object) LogWarning("engine", "only a root object can be kept across loads; keeping " + root.Path());
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->persistent_ = true;
    for (Transform* c : o->transform_.Children()) stack.push_back(&c->Owner());
  }
}

void Engine::RunDelayedDestroys() {
  for (size_t i = 0; i < delayed_destroys_.size();) {
    DelayedDestroy& d = delayed_destroys_[i];
    if (!d.object) {
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (time_.time + kStepSlack >= d.at) {
      GameObject& o = *d.object;
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
      Destroy(o);
    } else {
      ++i;
    }
  }
}

void Engine::ProcessDestroys() {
  // A destroy hook may destroy more; keep going until nothing is left.
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroy_objects_);
    // An object (or component) below one being destroyed is left to that destruction, so that
    // asking for both in one frame calls each hook once.
    for (auto& r : objects)
      if (GameObject* o = r.Get(); o && !AncestorDestroyPending(*o)) DestroyNow(*o);
    std::vector<Ref<Component>> comps;
    comps.swap(destroy_components_);
    for (auto& r : comps)
      if (Component* c = r.Get(); c && !c->owner_->destroy_pending_ && !AncestorDestroyPending(*c->owner_))
        DestroyComponentNow(*c);
  }
  // Most frames destroy nothing: the sweep over every object runs only when one did.
  if (!sweep_needed_) return;
  sweep_needed_ = false;
  NoteHierarchyChange();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroy_pending_; }),
                 objects_.end());
}

void Engine::DestroyNow(GameObject& object) {
  NoteHierarchyChange();
  sweep_needed_ = true;
  // Subtree breadth first: the object, then its children in order, then theirs.
  std::vector<GameObject*> subtree{&object};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform_.Children()) subtree.push_back(&c->Owner());

  for (GameObject* o : subtree) {
    o->destroy_pending_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroy_pending_ = true;
      if (c.enable_called_) {
        c.enable_called_ = false;
        c.OnDisable();
      }
      if (c.awoken_) c.OnDestroy();
    }
  }
  // A hook above may have created children under a dying object; they die with it.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform_.Children())
      if (!c->Owner().destroy_pending_) {
        c->Owner().destroy_pending_ = true;
        subtree.push_back(&c->Owner());
      }

  std::vector<Component*> dying;
  for (GameObject* o : subtree) {
    o->active_in_hierarchy_ = false;
    for (auto& c : o->components_) {
      routines_.StopAllOf(c.get());
      dying.push_back(c.get());
    }
  }
  UnlinkAll(dying);
  if (object.transform_.parent_)
    object.transform_.DetachFromParent();
  else
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
  // The objects themselves are freed by the sweep in ProcessDestroys (they are marked pending).
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.enable_called_) {
    c.enable_called_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  routines_.StopAllOf(&c);
  UnlinkAll({&c});
  if (Queried(c)) c.owner_->AddQueriedBelow(-1);
  auto& comps = c.owner_->components_;
  comps.erase(std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; }));
  NoteHierarchyChange();
}

void Engine::UnlinkAll(const std::vector<Component*>& dying) {
  if (dying.empty()) return;
  const std::unordered_set<Component*> set(dying.begin(), dying.end());
  for (auto* list : {&fixed_updaters_, &updaters_, &late_updaters_, &gui_drawers_})
    for (Component*& c : *list)
      if (c && set.count(c)) {
        c = nullptr;
        hook_lists_have_gaps_ = true;
      }
}

// ---- Queries -----------------------------------------------------------------------------------

CastTable& Engine::CastsOf(Component& c) {
  std::unique_ptr<CastTable>& table = casts_[&typeid(c)];
  if (!table) table = std::make_unique<CastTable>();
  return *table;
}

const std::vector<Engine::QueryMatch>& Engine::MatchesOf(Component& c) const {
  CastTable& table = *c.casts_;  // set when the component joined an object of this engine
  for (; table.queries_checked < type_queries_.size(); ++table.queries_checked)
    if (void* t = type_queries_[table.queries_checked].cast(c))
      table.query_matches.push_back({table.queries_checked, static_cast<char*>(t) - reinterpret_cast<char*>(&c)});
  return table.query_matches;
}

const std::vector<Engine::Found>& Engine::AllOfType(const std::type_info& type, void* (*cast)(Component&)) const {
  auto [it, added] = query_of_type_.try_emplace(&type, type_queries_.size());
  if (added) {
    type_queries_.push_back({cast, {}});
    queries_version_ = 0;
    // Every object's count, detached ones too, is made again for the larger set of queries.
    for (const auto& o : objects_) o->queried_below_ = 0;
    for (const auto& o : objects_)
      for (const auto& c : o->Components())
        if (Queried(*c)) o->AddQueriedBelow(1);
  }
  if (queries_version_ == hierarchy_version_) return type_queries_[it->second].found;
  queries_version_ = hierarchy_version_;
  for (TypeQuery& q : type_queries_) q.found.clear();
  // Depth first, each object before its children, as the component queries of objects walk; a
  // subtree without a queried component is passed over.
  auto collect = [&](auto& self, const GameObject& object) -> void {
    uint32_t here = 0;
    for (const auto& c : object.Components()) {
      const std::vector<QueryMatch>& matches = MatchesOf(*c);
      here += matches.empty() ? 0 : 1;
      for (const QueryMatch& m : matches)
        type_queries_[m.query].found.push_back({c.get(), reinterpret_cast<char*>(c.get()) + m.offset});
    }
    if (object.queried_below_ == here) return;
    for (const Transform* child : object.Xform().Children())
      if (child->Owner().queried_below_) self(self, child->Owner());
  };
  for (const GameObject* r : roots_)
    if (r->queried_below_) collect(collect, *r);
  return type_queries_[it->second].found;
}

GameObject* Engine::Find(std::string_view path, bool include_inactive) const {
  const size_t slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->Name() != root_name || r->destroy_pending_) continue;
    GameObject* found = r;
    if (slash != std::string_view::npos) {
      Transform* t = r->transform_.Find(path.substr(slash + 1));
      found = t ? &t->Owner() : nullptr;
    }
    if (found && (include_inactive || found->ActiveInHierarchy())) return found;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->placed_ && o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->placed_ && o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

// ---- Scenes and application events -------------------------------------------------------------

bool Engine::LoadSceneNow(int build_index, std::string* error) {
  SwitchScene(build_index);
  if (!last_scene_error_.empty()) {
    if (error) *error = last_scene_error_;
    return false;
  }
  return true;
}

void Engine::SwitchScene(int build_index) {
  last_scene_error_.clear();
  if (!scene_source_ || build_index < 0 || build_index >= scene_source_->SceneCount()) {
    last_scene_error_ = "no scene with build index " + std::to_string(build_index);
    LogError("engine", last_scene_error_);
    return;
  }
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots)
    if (!r->persistent_ && !r->destroy_pending_) Destroy(*r);
  ProcessDestroys();

  BeginBatch();
  std::string error;
  const bool ok = scene_source_->BuildScene(*this, build_index, &error);
  if (!ok) {
    AbandonBatch();
    last_scene_error_ = error;
    LogError("engine", "scene " + std::to_string(build_index) + " failed to load: " + error);
    return;
  }
  active_scene_ = build_index;
  EndBatch();
  active_scene_changed_.Invoke(build_index);
}

void Engine::BroadcastApplication(const std::function<void(Component&)>& fn) {
  // Listed first, as a hook may change the hierarchy; on a kept stack, as a hook may pause or
  // focus again, and an ad's pause and resume should allocate nothing once the stack has grown.
  const size_t start = broadcast_stack_.size();
  for (const auto& o : objects_)
    if (o->placed_ && o->active_in_hierarchy_)
      for (const auto& c : o->components_)
        if ((c->hooks_ & kHookApplication) && c->awoken_ && !c->destroy_pending_)
          broadcast_stack_.emplace_back(c.get());
  const size_t end = broadcast_stack_.size();
  for (size_t i = start; i < end; ++i)
    if (Component* c = broadcast_stack_[i].Get(); c && c->Owner().ActiveInHierarchy()) fn(*c);
  broadcast_stack_.resize(start);
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  if (paused) input_.Cancel();
  paused_ = paused;
  BroadcastApplication([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SetFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  BroadcastApplication([focused](Component& c) { c.OnApplicationFocus(focused); });
}

}  // namespace engine
