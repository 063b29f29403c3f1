#pragma once

#include <optional>

namespace MainComponents {

// The numbers a label's text was last made from. Download reports come many times a second and
// most change nothing a player can read; a report whose key is the one remembered needs no new
// text. Forget whenever the label is given a text by other means.
template <typename Key>
class ShownTextMemo {
 public:
  // True when key differs from the one remembered, which it then replaces.
  bool Changes(const Key& key) {
    if (shown_ && *shown_ == key) return false;
    shown_ = key;
    return true;
  }
  void Forget() { shown_.reset(); }

 private:
  std::optional<Key> shown_;
};

}  // namespace MainComponents
