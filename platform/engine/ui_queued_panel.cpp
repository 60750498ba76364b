// The one queue of panels waiting for the screen.
#include "platform/engine/ui_queued_panel.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace engine {
namespace {

struct Queue {
  Ref<QueuedPanel> up;
  std::vector<Ref<QueuedPanel>> waiting;  // in the order they asked; gone panels read as null
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

void Show(QueuedPanel& panel) {
  TheQueue().up = &panel;
  panel.Owner().SetActive(true);
}

// The next waiting panel that still exists takes the screen.
void ShowNext() {
  Queue& q = TheQueue();
  while (!q.waiting.empty()) {
    const Ref<QueuedPanel> next = q.waiting.front();
    q.waiting.erase(q.waiting.begin());
    if (QueuedPanel* p = next.Get(); p && !DestroyPendingInHierarchy(p->Owner())) {
      Show(*p);
      return;
    }
  }
}

}  // namespace

QueuedPanel* QueuedPanel::Up() {
  QueuedPanel* up = TheQueue().up.Get();
  return up && up->Owner().ActiveInHierarchy() ? up : nullptr;
}

void QueuedPanel::Open() {
  Queue& q = TheQueue();
  if (Owner().ActiveInHierarchy() || std::any_of(q.waiting.begin(), q.waiting.end(),
                                                 [this](const Ref<QueuedPanel>& w) { return w.Get() == this; }))
    return;  // up already, or waiting
  if (!Up()) {
    Show(*this);
    return;
  }
  q.waiting.emplace_back(this);
}

void QueuedPanel::OnDisable() {
  if (TheQueue().up.Get() != this) return;
  TheQueue().up = nullptr;
  // A scene going away takes its panels with it; only a panel closed in play hands the screen on.
  if (!DestroyPendingInHierarchy(Owner())) ShowNext();
}

}  // namespace engine
