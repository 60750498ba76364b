// TabButtonUI: a shop tab header's button and image, held for the tab-switching UI. It has no
// behaviour: the header's clicks are wired in content (showing its page, hiding the others).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphic.h"

namespace game {

class TabButtonUI final : public engine::Component {
 public:
  engine::Ref<engine::Button> uiButton;
  engine::Ref<engine::Image> uiImage;
};

}  // namespace game
