#pragma once

#include <string>
#include <utility>

namespace ui {

// What a control did with one markup attribute: applied it, does not know its name, or refused
// its value (then nothing changed, and the reason says what was expected).
class AttributeResult {
 public:
  enum class Status { kApplied, kUnknownName, kRefused };

  static AttributeResult Applied() { return AttributeResult(Status::kApplied, {}); }
  static AttributeResult UnknownName() { return AttributeResult(Status::kUnknownName, {}); }
  static AttributeResult Refused(std::wstring reason) {
    return AttributeResult(Status::kRefused, std::move(reason));
  }

  Status status() const { return status_; }
  bool applied() const { return status_ == Status::kApplied; }
  // The name belongs to the control (applied or refused): subclasses stop looking on known.
  bool known() const { return status_ != Status::kUnknownName; }
  bool refused() const { return status_ == Status::kRefused; }
  const std::wstring& reason() const { return reason_; }

 private:
  AttributeResult(Status status, std::wstring reason) : status_(status), reason_(std::move(reason)) {}

  Status status_;
  std::wstring reason_;
};

}  // namespace ui
