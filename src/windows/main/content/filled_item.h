#pragma once

#include <cstddef>
#include <memory>

#include "ui/core/box/box.h"
#include "ui/core/global_resources.h"

namespace MainComponents {

// Fills a new item from its skin file (through the parsed-markup cache) and inserts it into the
// box at index, which owns it from then on. Null, with the item deleted, when the box refuses it.
template <typename T>
T* InsertFilled(ui::Box* box, std::unique_ptr<T> item, const wchar_t* file, size_t index) {
  ui::GlobalResources::FillBoxCached(item.get(), file, nullptr);
  if (!box->AddAt(item.get(), index)) return nullptr;
  return item.release();
}

}  // namespace MainComponents
