// The non-template field codecs and the context's error and fix-up bookkeeping.
#include "platform/engine/field_codec.h"

#include <cmath>

#include "platform/engine/registry.h"
#include "platform/engine/transform.h"

namespace engine {

// Turns JSON values into typed field values and gathers every problem as an error that says where
// it arose. A reader gets a value, a place to write to and a ReadContext; it returns true, or
// reports through Fail and returns false, so nothing here throws for a wrong type. ReadRecord
// extends the context's field path as it descends and puts it back after. References can't be
// resolved while objects are still being built, so they are queued with Defer and settled by
// RunFixups, which must come after all objects exist.
std::string ContentError::ToString() const {
  std::string s = file.empty() ? std::string("content") : file;
  if (!object_path.empty()) s += ": " + object_path;
  if (!field.empty()) s += ": " + field;
  return s + ": " + message;
}

// The constant false lets a reader report and leave in one statement. Without an error list the
// message is dropped, but the read still fails.
bool ReadContext::Fail(const std::string& message) {
  if (errors) errors->push_back({file, object_path, field, message});
  return false;
}

bool CheckNamedFile(const std::string& value, FileKind kind, ReadContext& ctx) {
  // An empty name means no file is wanted, and without the file_exists callback there is nothing
  // to ask, so both pass.
  if (value.empty() || !ctx.file_exists) return true;
  if (kind == FileKind::Sprite && value.rfind("textures/", 0) != 0) return true;
  // A resource name is cut at its first dot before ".json" is added: "data/shop.items" looks for
  // "data/shop.json". With no dot, find gives npos and substr keeps the whole name.
  const std::string file = kind == FileKind::Resource ? value.substr(0, value.find('.')) + ".json" : value;
  if (!ctx.file_exists(file)) return ctx.Fail("no file " + file);
  return true;
}

void ReadContext::Defer(Fixup fix) { fixups_.push_back({object_path, field, std::move(fix)}); }

bool ReadContext::RunFixups(const RefScope& scope) {
  bool ok = true;
  std::vector<Pending> pending;
  // Emptying the member first keeps the loop valid if a fix defers another: the new one lands in
  // fixups_ and waits for the next RunFixups call.
  pending.swap(fixups_);
  const std::string saved_path = object_path, saved_field = field;
  for (Pending& p : pending) {
    object_path = p.object_path;
    field = p.field;
    // The fix stands left of && so that it runs even after an earlier one failed; swapped, the
    // first failure would hide the rest.
    ok = p.fix(scope, *this) && ok;
  }
  object_path = saved_path;
  field = saved_field;
  return ok;
}

// out must have room for n floats. They are written one by one, so a bad element leaves the ones
// before it already changed.
bool ReadFloats(const Json& v, float* out, int n, ReadContext& ctx, const char* what) {
  if (!v.is_array() || static_cast<int>(v.size()) != n) return ctx.Fail(std::string("expected ") + what);
  for (int i = 0; i < n; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) return ctx.Fail(std::string("expected numbers in ") + what);
    const float x = v[static_cast<size_t>(i)].get<float>();
    if (!std::isfinite(x)) return ctx.Fail("numbers must be finite");
    out[i] = x;
  }
  return true;
}

// A null result has already been reported, so the caller only needs to return false. A context
// without a registry counts as an unregistered type.
const TypeInfo* FindStructType(const ReadContext& ctx, std::type_index type) {
  const TypeInfo* info = ctx.registry ? ctx.registry->FindStruct(type) : nullptr;
  if (!info) const_cast<ReadContext&>(ctx).Fail(std::string("record type is not registered (") + type.name() + ")");
  return info;
}

void RemapRecord(std::type_index type, void* target, const CloneMap& map) {
  // A record type that was never registered could not be read: it holds what its constructor
  // gave it, which points at nothing in the copied subtree.
  const TypeInfo* info = map.Registry().FindStruct(type);
  if (!info) return;
  for (const FieldInfo& f : info->fields)
    if (f.remap) f.remap(target, map);
}

// target must really be an object of the given type, since the void pointer can't be checked.
// Fields the JSON doesn't mention keep their present values.
bool ReadRecord(const TypeInfo& type, void* target, const Json& value, ReadContext& ctx) {
  if (!value.is_object()) return ctx.Fail("expected an object of " + type.name);
  bool ok = true;
  const std::string field = ctx.field;
  for (const auto& [key, v] : value.items()) {
    // Rebuilt from the saved prefix for each key, so siblings don't pile up: "Shop.items[2]" with
    // key "price" gives "Shop.items[2].price".
    ctx.field.assign(field).append(".").append(key);
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      ok = ctx.Fail("unknown field of " + type.name);
      continue;
    }
    ok = f->read(target, v, ctx) && ok;
  }
  ctx.field = field;
  return ok;
}

bool ReadEnumValue(const Json& value, std::type_index type, int& out, ReadContext& ctx) {
  const EnumInfo* info = ctx.registry ? ctx.registry->FindEnum(type) : nullptr;
  if (!info) return ctx.Fail(std::string("enumeration is not registered (") + type.name() + ")");
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    for (const auto& [n, v] : info->values)
      if (n == name) {
        out = v;
        return true;
      }
    std::string names;
    for (const auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
    return ctx.Fail("\"" + name + "\" is not a " + info->name + " (one of: " + names + ")");
  }
  // A number must equal one of the registered values, so combined flags pass only if the
  // combination itself is listed.
  if (value.is_number_integer()) {
    const int64_t x = value.get<int64_t>();
    for (const auto& [n, v] : info->values)
      if (v == x) {
        out = v;
        return true;
      }
    return ctx.Fail(std::to_string(x) + " is not a value of " + info->name);
  }
  return ctx.Fail("expected a " + info->name + " name");
}

// value must be an object with a string "ref"; the Ref codec checks this before it defers the
// call.
GameObject* ResolveObjectRef(const Json& value, const RefScope& scope, ReadContext& ctx) {
  const std::string path = value["ref"].get<std::string>();
  GameObject* target = scope.FindObject(path);
  if (!target) ctx.Fail("reference to \"" + path + "\", which is not an object of this file");
  return target;
}

// The pointer stays owned by the object. Null can go straight into the caller's dynamic_cast, so a
// missing component and one of the wrong type end in the same error.
Component* FindComponentByName(GameObject& object, std::string_view type_name) {
  for (const auto& c : object.Components())
    if (c->TypeName() == type_name) return c.get();
  return nullptr;
}

bool FieldCodec<glm::vec4>::Read(const Json& v, glm::vec4& out, ReadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const bool ok_len = s.size() == 7 || s.size() == 9;
    // The length test comes first so that s[0] exists, and the digit test means stoi below can't
    // throw.
    if (!ok_len || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    float c[4] = {0, 0, 0, 1};
    // "#ff8000" gives 1, 128/255 and 0, then stops at i = 3 because 7 < 7 is false, leaving alpha
    // at 1. Nine characters allow i = 3 and stop at 4, within c.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (v.is_array() && v.size() == 3) {
    if (!ReadFloats(v, &out.x, 3, ctx, "[r, g, b]")) return false;
    out.w = 1.0f;
    return true;
  }
  return ReadFloats(v, &out.x, 4, ctx, "[r, g, b, a] or \"#rrggbb\"");
}

bool FieldCodec<glm::quat>::Read(const Json& v, glm::quat& out, ReadContext& ctx) {
  glm::vec3 euler;
  if (!ReadFloats(v, &euler.x, 3, ctx, "Euler degrees [x, y, z]")) return false;
  out = QuatFromEuler(euler);
  return true;
}

bool FieldCodec<AnimationCurve>::Read(const Json& v, AnimationCurve& out, ReadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s == "linear") out = AnimationCurve::Linear(0, 0, 1, 1);
    else if (s == "ease_in_out") out = AnimationCurve::EaseInOut(0, 0, 1, 1);
    else if (s == "zero") out = AnimationCurve::Constant(0, 1, 0);
    else if (s == "one") out = AnimationCurve::Constant(0, 1, 1);
    else return ctx.Fail("unknown curve \"" + s + "\" (linear, ease_in_out, zero, one, or a key list)");
    return true;
  }
  // Takes a bare key list or an object holding it under "keys"; an object without "keys" fails the
  // array test next.
  const Json& keys = v.is_object() && v.contains("keys") ? v["keys"] : v;
  if (!keys.is_array()) return ctx.Fail("expected a curve: [[time, value, in_tangent, out_tangent], ...]");
  std::vector<Keyframe> frames;
  for (const Json& k : keys) {
    if (!k.is_array() || k.size() < 2 || k.size() > 4) return ctx.Fail("a curve key is [time, value, in, out]");
    // Left-out tangents stay zero: [0.5, 2] becomes the key 0.5, 2, 0, 0.
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i) {
      if (!k[i].is_number()) return ctx.Fail("curve keys hold numbers");
      f[i] = k[i].get<float>();
    }
    frames.push_back({f[0], f[1], f[2], f[3]});
  }
  out = AnimationCurve(std::move(frames));
  return true;
}

bool FieldCodec<Gradient>::Read(const Json& v, Gradient& out, ReadContext& ctx) {
  if (!v.is_object()) return ctx.Fail("expected a gradient {\"colors\": [[r, g, b, time]...], \"alphas\": [[a, time]...]}");
  std::vector<ColorKey> colors;
  std::vector<AlphaKey> alphas;
  for (const auto& [key, value] : v.items()) {
    if (key == "colors") {
      if (!value.is_array()) return ctx.Fail("\"colors\" must be an array");
      for (const Json& c : value) {
        float f[4];
        if (!ReadFloats(c, f, 4, ctx, "a colour key [r, g, b, time]")) return false;
        colors.push_back({glm::vec3(f[0], f[1], f[2]), f[3]});
      }
    } else if (key == "alphas") {
      if (!value.is_array()) return ctx.Fail("\"alphas\" must be an array");
      for (const Json& a : value) {
        float f[2];
        if (!ReadFloats(a, f, 2, ctx, "an alpha key [alpha, time]")) return false;
        alphas.push_back({f[0], f[1]});
      }
    } else if (key == "mode") {
      // Without a "mode" key, out keeps the mode it already had.
      if (value == "Blend") out.SetMode(GradientMode::Blend);
      else if (value == "Fixed") out.SetMode(GradientMode::Fixed);
      else return ctx.Fail("gradient mode is \"Blend\" or \"Fixed\"");
    } else {
      return ctx.Fail("unknown gradient key \"" + key + "\"");
    }
  }
  // Missing or empty lists get one key at time 0, white and fully opaque, so {} reads as plain
  // white.
  if (colors.empty()) colors.push_back({glm::vec3(1.0f), 0.0f});
  if (alphas.empty()) alphas.push_back({1.0f, 0.0f});
  out.SetKeys(std::move(colors), std::move(alphas));
  return true;
}

bool FieldCodec<TemplateRef>::Read(const Json& v, TemplateRef& out, ReadContext& ctx) {
  if (v.is_null()) {
    out = {};
    return true;
  }
  if (!v.is_string()) return ctx.Fail("expected a template path such as \"templates/donut\"");
  out.path = v.get<std::string>();
  if (ctx.template_exists && !ctx.template_exists(out.path)) return ctx.Fail("no template \"" + out.path + "\"");
  // Comes after the existence check, so a template reported as missing is not announced as well.
  if (ctx.template_named && !out.path.empty()) ctx.template_named(out.path, ctx);
  return true;
}

}  // namespace engine
