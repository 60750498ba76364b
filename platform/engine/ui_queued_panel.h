// QueuedPanel: a panel that takes the screen only when no other queued panel has it. Panels that
// come due at once (two welcome-back gifts at a launch, the rating pop-up) then show one after
// another, in the order they asked, each when the one before has closed (its object switched
// off). Open() is what content calls instead of switching the panel's object on. A panel switched
// on directly (a button that opens it) does not queue. One queue per process, as one engine runs.
#pragma once
#include "platform/engine/component.h"

namespace engine {

class QueuedPanel final : public Component {
 public:
  // Shows this panel now, or once the panels that asked before it have closed.
  void Open();
  // The queued panel on the screen now, if any.
  static QueuedPanel* Up();

  void OnDisable() override;
};

}  // namespace engine
