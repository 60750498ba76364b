// Scene-tree walks over engine::Transform children, and the by-name message table.
#include "monetization/core/generic_functions.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace monetization {
namespace {

// Walks the scene tree to collect children, find tagged descendants and deliver messages by name.
// One process-wide table pairs a type name and function name with a type test and a call.
// Registration fills it; the broadcast tries each component against it and descends through active
// children, while the type-name lookup uses the same table to choose where a call by script name
// starts.
struct MessageEntry {
  std::string type_name;
  std::string function_name;
  std::function<bool(engine::Component&)> is_type;
  std::function<void(engine::Component&)> call;
};

// Built on first use, so registrations that run during static initialisation find a live table.
std::vector<MessageEntry>& Messages() {
  static std::vector<MessageEntry> messages;
  return messages;
}

void CollectTagged(engine::GameObject& parent, std::string_view tag, std::vector<engine::GameObject*>& out,
                   bool first_only) {
  for (engine::Transform* child : parent.Xform().Children()) {
    // Stops the remaining siblings once a deeper call has found a match; the return below covers
    // only a match at this level.
    if (first_only && !out.empty()) return;
    engine::GameObject& obj = child->Owner();
    if (obj.CompareTag(tag)) {
      out.push_back(&obj);
      if (first_only) return;
    }
    CollectTagged(obj, tag, out, first_only);
  }
}

int Broadcast(engine::GameObject& object, std::string_view function_name) {
  // Returning here cuts off the whole subtree.
  if (!object.ActiveInHierarchy()) return 0;
  int calls = 0;
  // Copies: a message may add components or children.
  std::vector<engine::Component*> components;
  for (const auto& c : object.Components()) components.push_back(c.get());
  for (engine::Component* c : components)
    for (const MessageEntry& m : Messages())
      if (m.function_name == function_name && m.is_type(*c)) {
        m.call(*c);  // once per component, even when a base class registered the same name
        ++calls;
        break;
      }
  // Taken after this object's own messages have run, so children they added are visited too.
  const std::vector<engine::Transform*> children = object.Xform().Children();
  for (engine::Transform* child : children) calls += Broadcast(child->Owner(), function_name);
  return calls;
}

}  // namespace

std::vector<engine::GameObject*> GenericFunctions::GetChilds(engine::GameObject& parent) {
  std::vector<engine::GameObject*> out;
  for (engine::Transform* child : parent.Xform().Children()) out.push_back(&child->Owner());
  return out;
}

engine::GameObject* GenericFunctions::FindObjectWithTagInChildren(engine::GameObject& parent, std::string_view tag) {
  std::vector<engine::GameObject*> found;
  CollectTagged(parent, tag, found, /*first_only=*/true);
  if (found.empty()) {
    engine::LogInfo("monetization", "Child with Tag Not Found");
    return nullptr;
  }
  return found.front();
}

std::vector<engine::GameObject*> GenericFunctions::FindObjectsWithTagInChildren(engine::GameObject& parent,
                                                                                std::string_view tag) {
  std::vector<engine::GameObject*> found;
  CollectTagged(parent, tag, found, /*first_only=*/false);
  return found;
}

void GenericFunctions::CallFunction(const std::vector<engine::GameObject*>& objects, std::string_view script_name,
                                    std::string_view function_name, const std::vector<std::string>& parameters) {
  (void)parameters;
  for (engine::GameObject* obj : objects) {
    if (!obj) continue;
    // The script name only decides whether an object takes part; the broadcast then reaches its
    // other components as well.
    if (engine::Component* c = FindComponentByTypeName(*obj, script_name))
      BroadcastMessage(c->Owner(), function_name);
  }
}

int GenericFunctions::BroadcastMessage(engine::GameObject& object, std::string_view function_name) {
  return Broadcast(object, function_name);
}

engine::Component* GenericFunctions::FindComponentByTypeName(engine::GameObject& object, std::string_view type_name) {
  for (const auto& c : object.Components()) {
    // Both tests run per component, so an earlier component matching through the table wins over a
    // later one whose own type name is equal. The table test also accepts classes derived from the
    // registered type.
    if (c->TypeName() == type_name) return c.get();
    for (const MessageEntry& m : Messages())
      if (m.type_name == type_name && m.is_type(*c)) return c.get();
  }
  return nullptr;
}

void GenericFunctions::AddMessage(std::string type_name, std::string function_name,
                                  std::function<bool(engine::Component&)> is_type,
                                  std::function<void(engine::Component&)> call) {
  // Registering the same pair again replaces the entry in place and keeps its position, which
  // matters because a broadcast uses the first entry that fits a component.
  for (MessageEntry& m : Messages())
    if (m.type_name == type_name && m.function_name == function_name) {
      m.is_type = std::move(is_type);
      m.call = std::move(call);
      return;
    }
  Messages().push_back({std::move(type_name), std::move(function_name), std::move(is_type), std::move(call)});
}

}  // namespace monetization
