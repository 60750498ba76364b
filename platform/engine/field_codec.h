// Reading editor field values from content JSON: one FieldCodec<T> per field type, the context
// that says where a value is (file, object path, field) for error messages, and deferred reference
// fix-ups that run once every object of the file exists. Field forms:
//   bool, numbers, strings; vectors as [x, y, z]; colours as [r, g, b, a] or "#rrggbb[aa]";
//   rotations as Euler degrees [x, y, z]; enums by name (or number); arrays as JSON arrays;
//   records as objects; object and component references as {"ref": "Root/Child", "component": "Type"};
//   template references as "templates/name"; curves as [[time, value, in, out], ...] or "linear";
//   gradients as {"colors": [[r, g, b, time], ...], "alphas": [[a, time], ...], "mode": "Blend"}.
// Copying a built template: each codec either has Remap (re-point references into the copy) or
// declares kNoRefs, so a new field type cannot leave a copy pointing into the original.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gradient.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"

namespace engine {

using Json = nlohmann::json;
class ComponentRegistry;
struct TypeInfo;

struct ContentError {
  std::string file;
  std::string object_path;
  std::string field;
  std::string message;
  // "file: object/path: Type.field: message", leaving out empty parts.
  std::string ToString() const;
};

// Finds objects by path among those built from one file (scene or template instance).
class RefScope {
 public:
  virtual ~RefScope() = default;
  virtual GameObject* FindObject(std::string_view path) const = 0;
};

class ReadContext {
 public:
  const ComponentRegistry* registry = nullptr;
  std::string file;
  std::string object_path;
  std::string field;
  std::vector<ContentError>* errors = nullptr;
  // Answers whether a template resource path exists (set by the loader).
  std::function<bool(std::string_view)> template_exists;
  // Told of every template a field names for placing at run time (set by the loader's check).
  std::function<void(std::string_view path, const ReadContext& where)> template_named;
  // Set by the content check only: whether a file (a path under the content folder, extension
  // included) exists, and whether audio/clips.json names a clip. A run does not stop for either.
  std::function<bool(std::string_view)> file_exists;
  std::function<bool(std::string_view)> clip_exists;

  // Records an error at the current place; always returns false.
  bool Fail(const std::string& message);

  using Fixup = std::function<bool(const RefScope&, ReadContext&)>;
  // Runs fix after all objects of the file exist, with this place restored for its errors.
  void Defer(Fixup fix);
  // Runs the deferred fix-ups; true when all succeeded.
  bool RunFixups(const RefScope& scope);

 private:
  struct Pending {
    std::string object_path, field;
    Fixup fix;
  };
  std::vector<Pending> fixups_;
};

// Originals of a copied subtree and their copies (objects and components): the originals' places
// are worked out once per template, the copies' list once per copy.
class CloneMap {
 public:
  using Places = std::unordered_map<const EngineObject*, size_t>;
  CloneMap(const ComponentRegistry& registry, const Places& places, const std::vector<EngineObject*>& copies)
      : registry_(&registry), places_(&places), copies_(&copies) {}
  const ComponentRegistry& Registry() const { return *registry_; }
  // The copy of original, or null when it lies outside the copied subtree.
  EngineObject* CopyOf(const EngineObject* original) const {
    const auto it = places_->find(original);
    return it == places_->end() ? nullptr : (*copies_)[it->second];
  }

 private:
  const ComponentRegistry* registry_;
  const Places* places_;
  const std::vector<EngineObject*>* copies_;
};

template <class T, class = void>
struct FieldCodec;

// Whether copies of a T need their references re-pointed, and doing it.
template <class T>
concept RemapsRefs = requires(T& value, const CloneMap& map) { FieldCodec<T>::Remap(value, map); };
template <class T>
concept DeclaresNoRefs = requires { requires FieldCodec<T>::kNoRefs; };
template <class T>
concept KnowsItsRefs = RemapsRefs<T> || DeclaresNoRefs<T>;
template <class T>
void RemapRefs(T& value, const CloneMap& map) {
  static_assert(KnowsItsRefs<T>, "a field codec must have Remap or declare kNoRefs");
  if constexpr (RemapsRefs<T>) FieldCodec<T>::Remap(value, map);
}

// Shared helpers for the codecs.
bool ReadRecord(const TypeInfo& type, void* target, const Json& value, ReadContext& ctx);
const TypeInfo* FindStructType(const ReadContext& ctx, std::type_index type);
bool ReadEnumValue(const Json& value, std::type_index type, int& out, ReadContext& ctx);
bool ReadFloats(const Json& value, float* out, int n, ReadContext& ctx, const char* what);
GameObject* ResolveObjectRef(const Json& value, const RefScope& scope, ReadContext& ctx);
Component* FindComponentByName(GameObject& object, std::string_view type_name);
void RemapRecord(std::type_index type, void* target, const CloneMap& map);

template <class T, class>
struct FieldCodec {
  // Enums and registered records.
  static bool Read(const Json& value, T& out, ReadContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
      int v = 0;
      if (!ReadEnumValue(value, typeid(T), v, ctx)) return false;
      out = static_cast<T>(v);
      return true;
    } else {
      const TypeInfo* type = FindStructType(ctx, typeid(T));
      return type ? ReadRecord(*type, &out, value, ctx) : false;
    }
  }
  static constexpr bool kNoRefs = std::is_enum_v<T>;
  static void Remap(T& value, const CloneMap& map)
    requires(!std::is_enum_v<T>)
  {
    RemapRecord(typeid(T), &value, map);
  }
};

template <>
struct FieldCodec<bool> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean()) return ctx.Fail("expected true or false");
    out = v.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    if (!v.is_number_integer()) return ctx.Fail("expected a whole number");
    if constexpr (std::is_signed_v<T>) {
      const int64_t x = v.get<int64_t>();
      if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          x > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return ctx.Fail("number out of range");
      out = static_cast<T>(x);
    } else {
      if (v.is_number_unsigned() || v.get<int64_t>() >= 0) {
        const uint64_t x = v.get<uint64_t>();
        if (x > static_cast<uint64_t>(std::numeric_limits<T>::max())) return ctx.Fail("number out of range");
        out = static_cast<T>(x);
      } else {
        return ctx.Fail("expected a number that is not negative");
      }
    }
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    if (!v.is_number()) return ctx.Fail("expected a number");
    out = v.get<T>();
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string()) return ctx.Fail("expected a string");
    out = v.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<glm::vec2> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, glm::vec2& out, ReadContext& ctx) { return ReadFloats(v, &out.x, 2, ctx, "[x, y]"); }
};
template <>
struct FieldCodec<glm::vec3> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, glm::vec3& out, ReadContext& ctx) {
    return ReadFloats(v, &out.x, 3, ctx, "[x, y, z]");
  }
};
// Colours: [r, g, b, a], [r, g, b] (opaque) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<glm::vec4> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, glm::vec4& out, ReadContext& ctx);
};
// Rotations: Euler degrees.
template <>
struct FieldCodec<glm::quat> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, glm::quat& out, ReadContext& ctx);
};
template <>
struct FieldCodec<AnimationCurve> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, AnimationCurve& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Gradient> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, Gradient& out, ReadContext& ctx);
};
template <>
struct FieldCodec<TemplateRef> {
  static constexpr bool kNoRefs = true;
  static bool Read(const Json& v, TemplateRef& out, ReadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected an array");
    // Sized once, before any element is read: deferred references point into the elements.
    out.assign(v.size(), T{});
    bool ok = true;
    const std::string field = ctx.field;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.field.assign(field).append("[").append(std::to_string(i)).append("]");
      ok = FieldCodec<T>::Read(v[i], out[i], ctx) && ok;
    }
    ctx.field = field;
    return ok;
  }
  static constexpr bool kNoRefs = DeclaresNoRefs<T>;
  static void Remap(std::vector<T>& values, const CloneMap& map)
    requires RemapsRefs<T>
  {
    for (T& v : values) FieldCodec<T>::Remap(v, map);
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  // A reference into the copied subtree follows it to the copy; one outside stays as it is.
  static void Remap(Ref<T>& ref, const CloneMap& map) {
    if (T* target = ref.Get())
      if (EngineObject* copy = map.CopyOf(target)) ref = dynamic_cast<T*>(copy);
  }
  static bool Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    out = nullptr;
    if (v.is_null()) return true;
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
      return ctx.Fail("expected a reference {\"ref\": \"Object/Path\"} or null");
    Ref<T>* slot = &out;
    ctx.Defer([slot, v](const RefScope& scope, ReadContext& c) {
      GameObject* target = ResolveObjectRef(v, scope, c);
      if (!target) return false;
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = target;
        return true;
      } else {
        T* found = nullptr;
        if (v.contains("component")) {
          if (!v["component"].is_string()) return c.Fail("\"component\" must be a type name");
          found = dynamic_cast<T*>(FindComponentByName(*target, v["component"].get<std::string>()));
        } else {
          found = target->GetComponent<T>();
        }
        if (!found)
          return c.Fail("object " + v["ref"].get<std::string>() + " has no component of the referenced type" +
                        (v.contains("component") ? " " + v["component"].dump() : std::string()));
        *slot = found;
        return true;
      }
    });
    return true;
  }
};

}  // namespace engine
