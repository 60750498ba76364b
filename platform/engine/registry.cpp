// Registry storage and look-ups.
#include "platform/engine/registry.h"

#include <algorithm>

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  // Built on the first call, so registration does not depend on the initialisation order of other
  // globals.
  static ComponentRegistry registry;
  return registry;
}

// The result points into the fields vector, so adding another field to this type may invalidate
// it.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const MethodInfo& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

// The map owns the entry through a unique_ptr, so the returned reference survives rehashing while
// the builder fills it. Registering the same name or type again destroys the old entry, and
// pointers to it with it.
TypeInfo& ComponentRegistry::Add(const std::string& name, std::type_index type, bool component) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // Taken before the move below, which leaves info null.
  TypeInfo& ref = *info;
  // Registering again replaces the entry, so registration functions may run more than once.
  if (component)
    components_[name] = std::move(info);
  else
    structs_[type] = std::move(info);
  return ref;
}

const TypeInfo* ComponentRegistry::FindComponent(std::string_view name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::FindStruct(std::type_index type) const {
  auto it = structs_.find(type);
  return it == structs_.end() ? nullptr : it->second.get();
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::ComponentNames() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : components_) names.push_back(name);
  // The hash map has no useful order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
