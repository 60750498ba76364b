// A list that holds its first N items in place and only the rest on the heap: for the few
// listeners of one object or event, and the lists a per-frame dispatch collects before calling
// them, so that a contact, a pointer event or a click costs no allocation. Append, index, erase
// and clear; items leave in order, and a cleared or erased place holds a default item again (a
// kept callback's captures are released with it).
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
  bool empty() const { return count_ == 0; }
  T& operator[](size_t i) { return i < N ? in_place_[i] : more_[i - N]; }
  const T& operator[](size_t i) const { return i < N ? in_place_[i] : more_[i - N]; }
  // Removes item i; the ones after it move up one place.
  void erase(size_t i) {
    for (; i + 1 < count_; ++i) (*this)[i] = std::move((*this)[i + 1]);
    if (count_ > N) more_.pop_back();
    else in_place_[count_ - 1] = T{};
    --count_;
  }
  void clear() {
    more_.clear();
    for (size_t i = 0; i < count_ && i < N; ++i) in_place_[i] = T{};
    count_ = 0;
  }

 private:
  T in_place_[N]{};
  std::vector<T> more_;
  size_t count_ = 0;
};

}  // namespace engine
