// A small multicast callback list (button clicks, link clicks, reward events). Listeners are kept
// in the order they were added and removed by the id Add returned. Invoke walks a copy of the list,
// so a listener may add or remove listeners (or destroy the owner of the event) while it runs:
// those added run from the next Invoke, those removed still run in the current one. The first two
// listeners are held in place, so a button's listener added in play and its clicks allocate
// nothing (for listeners whose captures fit a std::function's own room).
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/in_place_list.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;  // 0 is never handed out

  // Returns 0 (and adds nothing) for an empty function.
  Id Add(Listener listener) {
    if (!listener) return 0;
    const Id id = next_id_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  // False when no listener has that id.
  bool Remove(Id id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].id == id) {
        listeners_.erase(i);
        return true;
      }
    return false;
  }
  void Clear() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  bool Empty() const { return listeners_.empty(); }

  void Invoke(Args... args) const {
    const Entries snapshot = listeners_;
    for (size_t i = 0; i < snapshot.size(); ++i) snapshot[i].fn(args...);
  }

 private:
  struct Entry {
    Id id = 0;
    Listener fn;
  };
  using Entries = InPlaceList<Entry, 2>;
  Entries listeners_;
  Id next_id_ = 1;
};

}  // namespace engine
