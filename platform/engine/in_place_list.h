// A list that holds its first N items in place and only the rest on the heap: for the few
// listeners of one object that a per-frame dispatch collects before calling them, so that a
// contact or a pointer event costs no allocation. Append, index and clear only.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, size_t N>
class InPlaceList {
 public:
  void push_back(T item) {
    if (count_ < N) in_place_[count_] = std::move(item);
    else more_.push_back(std::move(item));
    ++count_;
  }
  size_t size() const { return count_; }
  T& operator[](size_t i) { return i < N ? in_place_[i] : more_[i - N]; }
  const T& operator[](size_t i) const { return i < N ? in_place_[i] : more_[i - N]; }
  void clear() {
    more_.clear();
    count_ = 0;
  }

 private:
  T in_place_[N]{};
  std::vector<T> more_;
  size_t count_ = 0;
};

}  // namespace engine
