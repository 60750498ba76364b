// Stored settings in the browser: the same engine::Prefs as on the desktop, kept in memory for reads
// and written through to the page's IndexedDB store (web_page.js: one record per (namespace, key),
// read in full before the program starts). IndexedDB is asynchronous, so a Set returns once the
// change is queued; the page commits everything queued as one transaction as soon as the current
// frame returns, and again when the page is hidden. A change is durable once that transaction has
// completed (the page counts them: donutStore.committed); a failed transaction is logged by the page
// and its values stay in memory only.
// Limits: the file name is ignored (one store per page origin); Save is the flush.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

// The page's side (web_page.js). Types: 0 int, 1 float, 2 string.
EM_JS(char*, donut_store_loaded, (), {
  const text = JSON.stringify(Module.donutStore ? Module.donutStore.loaded : null);
  return allocateUTF8(text);
});
EM_JS(void, donut_store_put, (const char* ns, const char* key, int type, double number, const char* text), {
  Module.donutStore.put(UTF8ToString(ns), UTF8ToString(key), type, type == 2 ? UTF8ToString(text) : number);
});
EM_JS(void, donut_store_delete, (const char* ns, const char* key), {
  Module.donutStore.remove(UTF8ToString(ns), key ? UTF8ToString(key) : null);
});
EM_JS(void, donut_store_flush, (), { Module.donutStore.flush(); });

namespace engine {
namespace {

using KeyMap = std::map<std::string, PrefValue, std::less<>>;
using NamespaceMap = std::map<std::string, KeyMap, std::less<>>;

std::string NameKey(std::string_view key, std::string_view ns) {
  std::string out = "key '" + std::string(key) + "'";
  if (!ns.empty()) out += " in namespace '" + std::string(ns) + "'";
  return out;
}

void PrintToStderr(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

}  // namespace

struct Prefs::Impl {
  std::filesystem::path path;
  bool persistent = false;  // false: InMemory, nothing reaches the page
  NamespaceMap values;
  std::function<void(const std::string&)> on_error = PrintToStderr;
  mutable std::set<std::pair<std::string, std::string>> type_reported;

  const PrefValue* Find(std::string_view key, std::string_view ns) const {
    auto space = values.find(ns);
    if (space == values.end()) return nullptr;
    auto entry = space->second.find(key);
    return entry == space->second.end() ? nullptr : &entry->second;
  }

  template <typename T>
  const T* FindAs(std::string_view key, std::string_view ns) const {
    const PrefValue* v = Find(key, ns);
    if (!v) return nullptr;
    if (const T* typed = std::get_if<T>(v)) return typed;
    if (type_reported.emplace(std::string(ns), std::string(key)).second) {
      static constexpr const char* kTypeNames[] = {"an int", "a float", "a string"};
      LogWarning("prefs", "browser settings: " + NameKey(key, ns) + " holds " + kTypeNames[v->index()] +
                              ", read as " + kTypeNames[PrefValue(T{}).index()] +
                              ": the default is used, and a write replaces it");
    }
    return nullptr;
  }

  bool Write(std::string_view key, std::string_view ns, PrefValue value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
      on_error("browser settings: refused to store NaN under " + NameKey(key, ns) + "; the previous value is kept");
      return false;
    }
    if (persistent) {
      const std::string n(ns), k(key);
      if (const auto* i = std::get_if<int32_t>(&value)) {
        donut_store_put(n.c_str(), k.c_str(), 0, *i, nullptr);
      } else if (const auto* f = std::get_if<float>(&value)) {
        donut_store_put(n.c_str(), k.c_str(), 1, static_cast<double>(*f), nullptr);
      } else {
        donut_store_put(n.c_str(), k.c_str(), 2, 0, std::get<std::string>(value).c_str());
      }
    }
    auto space = values.find(ns);
    if (space == values.end()) space = values.emplace(std::string(ns), KeyMap{}).first;
    space->second.insert_or_assign(std::string(key), std::move(value));
    return true;
  }
};

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefs::~Prefs() {
  if (impl_->persistent) donut_store_flush();
}

std::unique_ptr<Prefs> Prefs::Open(const std::filesystem::path& file, std::string* error) {
  char* raw = donut_store_loaded();
  const nlohmann::json loaded = nlohmann::json::parse(raw, nullptr, /*allow_exceptions=*/false);
  std::free(raw);
  if (!loaded.is_array()) {
    if (error) *error = "the browser's storage (IndexedDB) is not available to this page";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  impl->persistent = true;
  // Records the page could not read as one of the three types are left out (and logged).
  for (const nlohmann::json& r : loaded) {
    if (!r.is_array() || r.size() != 4 || !r[0].is_string() || !r[1].is_string() || !r[2].is_number_integer()) {
      LogWarning("prefs", "browser settings: a stored record is not a setting and is ignored");
      continue;
    }
    const int type = r[2].get<int>();
    PrefValue v;
    if (type == 0 && r[3].is_number_integer()) {
      v = r[3].get<int32_t>();
    } else if (type == 1 && r[3].is_number()) {
      v = r[3].get<float>();
    } else if (type == 2 && r[3].is_string()) {
      v = r[3].get<std::string>();
    } else {
      LogWarning("prefs", "browser settings: " + NameKey(r[1].get<std::string>(), r[0].get<std::string>()) +
                              " has an unknown type and is ignored");
      continue;
    }
    impl->values[r[0].get<std::string>()].insert_or_assign(r[1].get<std::string>(), std::move(v));
  }
  return std::unique_ptr<Prefs>(new Prefs(std::move(impl)));
}

std::unique_ptr<Prefs> Prefs::InMemory() { return std::unique_ptr<Prefs>(new Prefs(std::make_unique<Impl>())); }

int32_t Prefs::GetInt(std::string_view key, int32_t def, std::string_view ns) const {
  const auto* i = impl_->FindAs<int32_t>(key, ns);
  return i ? *i : def;
}

float Prefs::GetFloat(std::string_view key, float def, std::string_view ns) const {
  const auto* f = impl_->FindAs<float>(key, ns);
  return f ? *f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def, std::string_view ns) const {
  const auto* s = impl_->FindAs<std::string>(key, ns);
  return s ? *s : std::string(def);
}

bool Prefs::SetInt(std::string_view key, int32_t v, std::string_view ns) { return impl_->Write(key, ns, v); }
bool Prefs::SetFloat(std::string_view key, float v, std::string_view ns) { return impl_->Write(key, ns, v); }
bool Prefs::SetString(std::string_view key, std::string_view v, std::string_view ns) {
  return impl_->Write(key, ns, std::string(v));
}

bool Prefs::HasKey(std::string_view key, std::string_view ns) const { return impl_->Find(key, ns) != nullptr; }

bool Prefs::DeleteKey(std::string_view key, std::string_view ns) {
  if (impl_->persistent) donut_store_delete(std::string(ns).c_str(), std::string(key).c_str());
  auto space = impl_->values.find(ns);
  if (space != impl_->values.end()) {
    auto entry = space->second.find(key);
    if (entry != space->second.end()) space->second.erase(entry);
  }
  return true;
}

bool Prefs::DeleteAll(std::string_view ns) {
  if (impl_->persistent) donut_store_delete(std::string(ns).c_str(), nullptr);
  auto space = impl_->values.find(ns);
  if (space != impl_->values.end()) impl_->values.erase(space);
  return true;
}

void Prefs::Save() {
  if (impl_->persistent) donut_store_flush();
}

std::vector<PrefEntry> Prefs::All() const {
  std::vector<PrefEntry> out;
  for (const auto& [ns, keys] : impl_->values)
    for (const auto& [key, value] : keys) out.push_back(PrefEntry{ns, key, value});
  return out;
}

const std::filesystem::path& Prefs::File() const { return impl_->path; }

void Prefs::SetErrorHandler(std::function<void(const std::string&)> handler) {
  impl_->on_error = handler ? std::move(handler) : PrintToStderr;
}

}  // namespace engine
