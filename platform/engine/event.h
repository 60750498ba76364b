// A small multicast callback list (button clicks, link clicks, reward events). Listeners are kept
// in the order they were added and removed by the id Add returned. Invoke walks a copy of the list,
// so a listener may add or remove listeners (or destroy the owner of the event) while it runs:
// those added run from the next Invoke, those removed still run in the current one.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  bool Empty() const { return listeners_.empty(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id next_id_ = 1;
};

}  // namespace engine
