// HyperlinkOpener: opens the link a click or tap lands on in a rich-text label. The label finds the
// link under the pointer itself (engine Text, screen space) and reports its identifier, which is
// opened only when it is a web address (platform/outward_address.h). Listens while enabled.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_text.h"

namespace game {

class HyperlinkOpener final : public engine::Component {
 public:
  engine::Ref<engine::Text> textMeshPro;

  // Opens a link identifier (filtered); what the label's link click calls.
  void OpenLink(const std::string& link_id);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Text> listening_to_;
  engine::Event<const std::string&>::Id listener_ = 0;
};

}  // namespace game
