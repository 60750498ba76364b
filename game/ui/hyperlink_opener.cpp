// Link clicks of a rich-text label to the system's URL handler.
#include "game/ui/hyperlink_opener.h"

#include "platform/outward_address.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// Hands a label's clicked link identifiers to the web-address filter, through a listener added on
// enable and removed on disable.
void HyperlinkOpener::OpenLink(const std::string& link_id) {
  if (link_id.empty()) return;
  outward::OpenWebAddress(link_id, "link in " + Owner().Path(), "ui");
}

void HyperlinkOpener::OnEnable() {
  if (!textMeshPro) {
    engine::LogWarning("ui", Owner().Path() + ": link opener without a label");
    return;
  }
  // The label is remembered so that OnDisable removes the listener from the one subscribed to,
  // even if textMeshPro was reassigned meanwhile.
  listening_to_ = textMeshPro;
  listener_ = textMeshPro->OnLinkClicked().Add([this](const std::string& id) { OpenLink(id); });
}

void HyperlinkOpener::OnDisable() {
  if (engine::Text* text = listening_to_.Get()) text->OnLinkClicked().Remove(listener_);
  listening_to_ = nullptr;
  listener_ = 0;
}

}  // namespace game
