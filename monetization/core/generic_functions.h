// Scene-tree utilities of the package: children, depth-first tag searches, and a named message
// broadcast. The engine has no by-name method calls, so a component class makes a no-argument method
// reachable by name with RegisterMessage; CallFunction and BroadcastMessage use that table.
// Main thread only. Searches include inactive objects; messages reach active objects only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace monetization {

class GenericFunctions {
 public:
  // Direct children, in order.
  static std::vector<engine::GameObject*> GetChilds(engine::GameObject& parent);
  // First tagged descendant, depth first (each child before its own descendants); null, with
  // "Child with Tag Not Found" in the engine log, when none carries the tag.
  static engine::GameObject* FindObjectWithTagInChildren(engine::GameObject& parent, std::string_view tag);
  static std::vector<engine::GameObject*> FindObjectsWithTagInChildren(engine::GameObject& parent,
                                                                       std::string_view tag);

  // For each object: its component whose type is named script_name gets function_name broadcast to
  // its object and that object's children. The parameters are accepted and not passed (as the
  // messages take no argument). Null objects are skipped.
  static void CallFunction(const std::vector<engine::GameObject*>& objects, std::string_view script_name,
                           std::string_view function_name, const std::vector<std::string>& parameters = {});

  // Makes T::method reachable as message function_name; type_name names T for CallFunction
  // (components built by the content registry also match by their registered type name).
  template <class T>
  static void RegisterMessage(std::string type_name, std::string function_name, void (T::*method)()) {
    AddMessage(std::move(type_name), std::move(function_name),
               [](engine::Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
               [method](engine::Component& c) { (static_cast<T&>(c).*method)(); });
  }
  // Calls function_name on every component of object and its active descendants that has it;
  // returns the number of calls.
  static int BroadcastMessage(engine::GameObject& object, std::string_view function_name);
  // The object's first component whose type is named type_name, or null.
  static engine::Component* FindComponentByTypeName(engine::GameObject& object, std::string_view type_name);

 private:
  static void AddMessage(std::string type_name, std::string function_name,
                         std::function<bool(engine::Component&)> is_type,
                         std::function<void(engine::Component&)> call);
};

}  // namespace monetization
