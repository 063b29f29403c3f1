#pragma once

#include <algorithm>
#include <vector>

namespace nbase {

// Observers that may be removed while a notification pass is under way: removal then only
// clears the entry, and the list is squeezed when the outermost pass ends.
template <typename Observer>
class ObserverList {
 public:
  void AddObserver(Observer* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
      observers_.push_back(observer);
  }

  void RemoveObserver(Observer* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) return;
    if (depth_ > 0)
      *it = nullptr;
    else
      observers_.erase(it);
  }

  template <typename Notify>
  void ForEach(Notify notify) {
    ++depth_;
    // Index loop: observers added during the pass are visited too, without invalidation.
    for (size_t i = 0; i < observers_.size(); ++i) {
      if (observers_[i]) notify(observers_[i]);
    }
    if (--depth_ == 0)
      observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr), observers_.end());
  }

  bool empty() const { return observers_.empty(); }

 private:
  std::vector<Observer*> observers_;
  int depth_ = 0;
};

}  // namespace nbase
