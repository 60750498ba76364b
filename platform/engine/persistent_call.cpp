// Resolution and invocation of content-set calls.
#include "platform/engine/persistent_call.h"

#include <algorithm>
#include <deque>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace engine {

bool FieldCodec<PersistentCall>::Read(const Json& v, PersistentCall& out, ReadContext& ctx) {
  if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("method") ||
      !v["component"].is_string() || !v["method"].is_string())
    return ctx.Fail("a call is {\"target\": {\"ref\": ...}, \"component\": \"Type\", \"method\": \"Name\"[, \"arg\": value]}");
  for (const auto& [key, value] : v.items())
    if (key != "target" && key != "component" && key != "method" && key != "arg")
      return ctx.Fail("unknown key \"" + key + "\" in a call");
  out.component = v["component"].get<std::string>();
  out.method = v["method"].get<std::string>();
  out.argument = v.contains("arg") ? v["arg"] : Json();
  if (out.component == "GameObject") {
    // The object itself: the one method is SetActive(bool), for panels that open and close.
    if (out.method != "SetActive" || !out.argument.is_boolean())
      return ctx.Fail("a GameObject call is \"SetActive\" with \"arg\": true or false");
    return FieldCodec<Ref<GameObject>>::Read(v["target"], out.target, ctx);
  }
  out.type = ctx.registry ? ctx.registry->FindComponent(out.component) : nullptr;
  if (!out.type) return ctx.Fail("unknown component type \"" + out.component + "\"");
  out.info = out.type->FindMethod(out.method);
  if (!out.info) return ctx.Fail(out.component + " has no method \"" + out.method + "\" that content may call");
  if (std::string problem = out.info->check(out.argument); !problem.empty())
    return ctx.Fail(out.component + "." + out.method + " " + problem);
  if (!FieldCodec<Ref<GameObject>>::Read(v["target"], out.target, ctx)) return false;
  // The target must carry the component: checked once references are fixed up.
  PersistentCall* slot = &out;
  ctx.Defer([slot](const RefScope&, ReadContext& c) {
    if (slot->target && !FindComponentByName(*slot->target, slot->component))
      return c.Fail("the call's target has no " + slot->component);
    return true;
  });
  return true;
}

void PersistentCall::Invoke() const {
  GameObject* object = target.Get();
  if (object && component == "GameObject") {
    object->SetActive(argument.get<bool>());
    return;
  }
  if (!object || !info) {
    LogWarning("ui", "a call to " + component + "." + method + " lost its target");
    return;
  }
  Component* c = FindComponentByName(*object, component);
  if (!c) {
    LogWarning("ui", object->Path() + " has no " + component + " for " + method);
    return;
  }
  info->call(type->cast(*c), argument);
}

void InvokeAll(const PersistentCalls& calls) {
  // A call may change the list or free it (a screen switching itself off, a scene loaded at once),
  // so a copy is walked. The copies are kept, one per depth of calls that invoke calls, and
  // assigned over: their strings keep their room, and a steady game allocates nothing here.
  thread_local std::deque<PersistentCalls> copies;
  thread_local size_t depth = 0;
  if (copies.size() <= depth) copies.emplace_back();
  PersistentCalls& copy = copies[depth];
  if (copy.size() < calls.size()) copy.resize(calls.size());
  std::copy(calls.begin(), calls.end(), copy.begin());
  const size_t count = calls.size();
  ++depth;
  for (size_t i = 0; i < count; ++i) copy[i].Invoke();
  --depth;
}

}  // namespace engine
