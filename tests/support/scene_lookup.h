// Looking objects and components up by path in a test's scene. A missing one fails the test with its
// path and ends it (an exception GoogleTest reports), instead of handing back a null reference.
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace testing_support {

// The object at path, inactive ones included.
inline engine::GameObject& FindObject(engine::Engine& engine, const std::string& path) {
  engine::GameObject* o = engine.Find(path, /*include_inactive=*/true);
  if (!o) throw std::runtime_error("no object at " + path);
  return *o;
}

// The object's component of type T.
template <class T>
T& FindComponent(engine::Engine& engine, const std::string& path) {
  T* c = FindObject(engine, path).GetComponent<T>();
  if (!c) throw std::runtime_error("no such component on " + path);
  return *c;
}

}  // namespace testing_support
