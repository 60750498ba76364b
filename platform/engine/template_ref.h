// A reference to an object template by resource path ("templates/donut"), as an editor field.
// Instantiate through Engine::Instantiate, which asks the content source to build it.
#pragma once
#include <string>

namespace engine {

struct TemplateRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
};

}  // namespace engine
