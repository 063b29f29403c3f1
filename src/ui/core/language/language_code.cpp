/*
 * Set inserts under the lock, then publishes the entry's address with a release store that Get's
 * acquire load pairs with, so readers need no lock.
 */
#include "ui/core/language/language_code.h"

namespace ui {

LanguageCode::LanguageCode(const wchar_t* initial) : current_(&*codes_.insert(initial).first) {}

const std::wstring& LanguageCode::Get() const { return *current_.load(std::memory_order_acquire); }

void LanguageCode::Set(const std::wstring& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_.store(&*codes_.insert(code).first, std::memory_order_release);
}

}  // namespace ui
