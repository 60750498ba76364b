// Calls set in content that run when a UI event fires: "call method M of component type C on
// object O, with this argument". A button's on_click is a list of them. Content form:
//   "on_click": [{"target": {"ref": "Game"}, "component": "GameManager", "method": "RestartGame"},
//                {"target": {"ref": "UI/Settings"}, "component": "SettingsPanel", "method": "Sound", "arg": true}]
// "component": "GameObject" with "method": "SetActive" and a bool "arg" switches the target itself.
// The type and method are checked when the file loads (the method must be registered with
// TypeBuilder::Method); a target destroyed since then is skipped with a warning.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"

namespace engine {

struct TypeInfo;
struct MethodInfo;

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  nlohmann::json argument;
  // Resolved at load.
  const TypeInfo* type = nullptr;
  const MethodInfo* info = nullptr;

  void Invoke() const;
};

using PersistentCalls = std::vector<PersistentCall>;
void InvokeAll(const PersistentCalls& calls);

template <>
struct FieldCodec<PersistentCall> {
  static bool Read(const Json& v, PersistentCall& out, ReadContext& ctx);
  static void Remap(PersistentCall& call, const CloneMap& map) { RemapRefs(call.target, map); }
};

}  // namespace engine
