#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace nbase {

// Work offered to the side threads that its owner can do as well (take items from a shared
// list, say): up to `helpers` threads run `help` while the owner goes on. Close turns away the
// help that has not begun and waits for the help that has, so afterwards `help` runs no more
// and what it touched is the owner's again.
class HelpOffer {
 public:
  HelpOffer(std::function<void()> help, size_t helpers);
  ~HelpOffer();
  HelpOffer(const HelpOffer&) = delete;
  HelpOffer& operator=(const HelpOffer&) = delete;

  void Close();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace nbase
