#include "ui/core/global_resources_markup.h"

#include <map>
#include <memory>
#include <string>

#include "ui/core/box/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"

namespace ui {

// The markup cache: the parsed document of files built often (list items, pages), so another
// copy is built without parsing the file again.
namespace {

using MarkupCache = std::map<std::wstring, std::unique_ptr<MarkupBuilder>>;

MarkupCache& Cache() {
  static MarkupCache cache;
  return cache;
}

// Builds file into box (or a new tree without one), through the cached document when there is
// one; a document that gave a box is kept for next time.
Box* BuildCached(Box* box, const std::wstring& file, const CreateControlCallback& callback) {
  Window* window = box ? box->GetWindow() : nullptr;
  auto found = Cache().find(file);
  if (found != Cache().end()) {
    Control* built = found->second->Build(callback, window, nullptr, box);
    Box* result = dynamic_cast<Box*>(built);
    if (!result && built != box) delete built;
    return result;
  }
  auto builder = std::make_unique<MarkupBuilder>();
  Control* built = builder->Create(file, callback, window, nullptr, box);
  Box* result = dynamic_cast<Box*>(built);
  if (!result) {
    // Not a box: the caller could not use it.
    if (built != box) delete built;
    return nullptr;
  }
  Cache()[file] = std::move(builder);
  return result;
}

}  // namespace

void ClearMarkupCache() { Cache().clear(); }

Box* GlobalResources::CreateBoxCached(const std::wstring& file, const CreateControlCallback& callback) {
  return BuildCached(nullptr, file, callback);
}

void GlobalResources::FillBox(Box* box, const std::wstring& file, const CreateControlCallback& callback) {
  if (!box) return;
  MarkupBuilder builder;
  builder.Create(file, callback, box->GetWindow(), nullptr, box);
}

void GlobalResources::FillBoxCached(Box* box, const std::wstring& file, const CreateControlCallback& callback) {
  if (box) BuildCached(box, file, callback);
}

}  // namespace ui
