// The registry of component types and plain record types that content files may name, with the
// editor fields of each. A type registers its name and fields once (RegisterEngineComponents and
// the game's own registration function); the content loader creates components by name and sets
// their fields through the codecs in field_codec.h.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

using Json = nlohmann::json;
class ReadContext;
class CloneMap;
class ComponentRegistry;

// What a string field names: a file under the content folder as written ("textures/road.png"); a
// sprite, which is such a file when it lies under textures/ ("textures/ui/cash.png") and otherwise
// a plain name drawn as the image's colour; or a resource whose file is PATH.json ("levels/L1";
// anything from the first "." on is cut, as the level loader cuts it).
enum class FileKind { Asset, Sprite, Resource };
// With file_exists set, a non-empty value must name a file that exists.
bool CheckNamedFile(const std::string& value, FileKind kind, ReadContext& ctx);

struct FieldInfo {
  std::string name;
  // Reads the JSON value into the field of the object at `target` (a pointer to the owning type).
  std::function<bool(void* target, const Json& value, ReadContext& ctx)> read;
  // Copies the field from the object at `source` to the one at `target` (copying a built template).
  std::function<void(void* target, const void* source)> copy;
  // Re-points references held in the field at their copies; empty for types that hold none.
  std::function<void(void* target, const CloneMap& map)> remap;
};

// A method content may call by name (a button's on_click, for instance): no argument or one of
// bool, int, float or string.
struct MethodInfo {
  std::string name;
  bool takes_argument = false;
  // Checks that a JSON argument fits (an empty message when it does).
  std::function<std::string(const Json& argument)> check;
  std::function<void(void* target, const Json& argument)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  // Components only.
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component&)> cast;  // Component& to a pointer of the registered type
  uint32_t hooks = 0;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  // A field of T or of one of its bases.
  template <class F, class C>
  TypeBuilder& Field(std::string name, F C::*member);
  // A string field holding the resource path of a template the component places at run time, so
  // that the content check can follow it (a template placing itself would never end) and find
  // it missing.
  template <class C>
  TypeBuilder& TemplatePathField(std::string name, std::string C::*member);
  // A string field that names a file or resource (empty for none): the content check reports one
  // that is missing.
  template <class C>
  TypeBuilder& File(std::string name, std::string C::*member, FileKind kind);
  template <class C>
  TypeBuilder& File(std::string name, std::vector<std::string> C::*member, FileKind kind);
  // A method content may call by name; R is ignored.
  template <class R, class C>
  TypeBuilder& Method(std::string name, R (C::*method)());
  template <class R, class C, class A>
  TypeBuilder& Method(std::string name, R (C::*method)(A));

 private:
  TypeInfo& info_;
};

class ComponentRegistry {
 public:
  // The registry content files use; filled at start-up by the registration functions.
  static ComponentRegistry& Global();

  template <class T>
  TypeBuilder<T> Component(std::string name) {
    TypeInfo& info = Add(name, typeid(T), /*component=*/true);
    info.create = [] { return std::make_unique<T>(); };
    info.cast = [](engine::Component& c) -> void* { return static_cast<T*>(&c); };
    info.hooks = HooksOf<T>();
    return TypeBuilder<T>(info);
  }
  // A plain record (an element of an array field, for instance).
  template <class T>
  TypeBuilder<T> Struct(std::string name) {
    return TypeBuilder<T>(Add(name, typeid(T), /*component=*/false));
  }
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, int>> values) {
    enums_[typeid(E)] = EnumInfo{std::move(name), std::move(values)};
  }

  const TypeInfo* FindComponent(std::string_view name) const;
  const TypeInfo* FindStruct(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  std::vector<std::string> ComponentNames() const;

 private:
  TypeInfo& Add(const std::string& name, std::type_index type, bool component);
  // Hashed: a scene load looks a type up for every component, override and call it reads.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>, NameHash, std::equal_to<>> components_;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> structs_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

// Registers the engine's own component types (colliders, bodies, and the presentation types).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine

#include "platform/engine/field_codec.h"

namespace engine {

template <class T>
template <class F, class C>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
  FieldInfo field{std::move(name),
                  [member](void* target, const Json& value, ReadContext& ctx) {
                    return FieldCodec<F>::Read(value, static_cast<T*>(target)->*member, ctx);
                  },
                  [member](void* target, const void* source) {
                    static_cast<T*>(target)->*member = static_cast<const T*>(source)->*member;
                  },
                  nullptr};
  static_assert(KnowsItsRefs<F>, "a field codec must have Remap or declare kNoRefs");
  if constexpr (RemapsRefs<F>)
    field.remap = [member](void* target, const CloneMap& map) { RemapRefs(static_cast<T*>(target)->*member, map); };
  info_.fields.push_back(std::move(field));
  return *this;
}

template <class T>
template <class C>
TypeBuilder<T>& TypeBuilder<T>::TemplatePathField(std::string name, std::string C::*member) {
  Field(std::move(name), member);
  FieldInfo& field = info_.fields.back();
  field.read = [member](void* target, const Json& value, ReadContext& ctx) {
    std::string& path = static_cast<T*>(target)->*member;
    if (!FieldCodec<std::string>::Read(value, path, ctx)) return false;
    if (ctx.template_named && !path.empty()) ctx.template_named(path, ctx);
    return CheckNamedFile(path, FileKind::Resource, ctx);
  };
  return *this;
}

template <class T>
template <class C>
TypeBuilder<T>& TypeBuilder<T>::File(std::string name, std::string C::*member, FileKind kind) {
  Field(std::move(name), member);
  FieldInfo& field = info_.fields.back();
  field.read = [member, kind](void* target, const Json& value, ReadContext& ctx) {
    std::string& out = static_cast<T*>(target)->*member;
    return FieldCodec<std::string>::Read(value, out, ctx) && CheckNamedFile(out, kind, ctx);
  };
  return *this;
}

template <class T>
template <class C>
TypeBuilder<T>& TypeBuilder<T>::File(std::string name, std::vector<std::string> C::*member, FileKind kind) {
  Field(std::move(name), member);
  FieldInfo& field = info_.fields.back();
  field.read = [member, kind](void* target, const Json& value, ReadContext& ctx) {
    std::vector<std::string>& out = static_cast<T*>(target)->*member;
    if (!FieldCodec<std::vector<std::string>>::Read(value, out, ctx)) return false;
    bool ok = true;
    for (const std::string& each : out) ok = CheckNamedFile(each, kind, ctx) && ok;
    return ok;
  };
  return *this;
}

template <class T>
template <class R, class C>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (C::*method)()) {
  static_assert(std::is_base_of_v<C, T>, "the method must belong to the type or a base");
  MethodInfo m;
  m.name = std::move(name);
  m.check = [](const Json& arg) { return arg.is_null() ? std::string() : std::string("takes no argument"); };
  m.call = [method](void* target, const Json&) { (static_cast<T*>(target)->*method)(); };
  info_.methods.push_back(std::move(m));
  return *this;
}

template <class T>
template <class R, class C, class A>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (C::*method)(A)) {
  static_assert(std::is_base_of_v<C, T>, "the method must belong to the type or a base");
  using Arg = std::decay_t<A>;
  static_assert(std::is_same_v<Arg, bool> || std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                    std::is_same_v<Arg, std::string>,
                "content can pass bool, int, float or string");
  MethodInfo m;
  m.name = std::move(name);
  m.takes_argument = true;
  m.check = [](const Json& arg) -> std::string {
    if constexpr (std::is_same_v<Arg, bool>) return arg.is_boolean() ? "" : "takes true or false";
    if constexpr (std::is_same_v<Arg, int>) return arg.is_number_integer() ? "" : "takes a whole number";
    if constexpr (std::is_same_v<Arg, float>) return arg.is_number() ? "" : "takes a number";
    if constexpr (std::is_same_v<Arg, std::string>) return arg.is_string() ? "" : "takes a string";
  };
  m.call = [method](void* target, const Json& arg) { (static_cast<T*>(target)->*method)(arg.get<Arg>()); };
  info_.methods.push_back(std::move(m));
  return *this;
}

}  // namespace engine
