// CashRain: while its object is active, drops a random cash template every 1 or 2 s (a whole
// number of seconds) just above itself, under itself, for celebration screens. Relies on content
// templates; an empty list drops nothing. What a dropped object does afterwards is its template's
// business.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/template_ref.h"

namespace game {

class CashRain final : public engine::Component {
 public:
  std::vector<engine::TemplateRef> cash;

  // A template of cash picked uniformly; an empty reference when the list is empty.
  engine::TemplateRef RandomCash();
  // Own world (x, y + 2, 0).
  glm::vec3 RandomPos() const;

  void OnEnable() override;

 private:
  engine::Routine Rain();
};

}  // namespace game
