#include "ui/core/image/image_preloader.h"

#include <memory>
#include <string>
#include <vector>

#include "ui/core/control/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_info.h"

namespace ui {

namespace {

// The images a paint of root would load now: those its visible controls draw and do not hold yet.
void CollectPaintImages(Control* root, std::vector<ImageDrawAttributes*>& records, std::vector<std::wstring>& paths) {
  root->FindControl(
      [&records, &paths](Control* control, void*) -> Control* {
        std::vector<ImageDrawAttributes*> own;
        control->CollectPaintImages(own);
        for (ImageDrawAttributes* record : own) {
          if (record->image) continue;
          records.push_back(record);
          paths.push_back(control->ImagePathOf(*record));
        }
        return nullptr;
      },
      nullptr, kFindVisible);
}

}  // namespace

void PreloadImages(Control* root) {
  if (!root) return;
  std::vector<ImageDrawAttributes*> records;
  std::vector<std::wstring> paths;
  CollectPaintImages(root, records, paths);
  if (records.empty()) return;
  const std::vector<std::shared_ptr<ImageInfo>> images = GlobalResources::GetImages(paths);
  for (size_t i = 0; i < records.size(); ++i) {
    if (images[i]) records[i]->image = images[i];
  }
}

EarlyImagePreload::EarlyImagePreload() = default;

EarlyImagePreload::~EarlyImagePreload() { Finish(); }

void EarlyImagePreload::Add(const std::vector<std::wstring>& paths) {
  if (!paths.empty()) decodings_.push_back(GlobalResources::StartImages(paths, decodings_));
}

void EarlyImagePreload::Add(Control* root) {
  if (!root) return;
  std::vector<ImageDrawAttributes*> records;
  std::vector<std::wstring> paths;
  CollectPaintImages(root, records, paths);
  Add(paths);
}

void EarlyImagePreload::Finish() {
  // The latest first: its files are the likeliest not to be begun yet, and this thread takes
  // part in decoding them while the earlier ones end.
  for (auto decoding = decodings_.rbegin(); decoding != decodings_.rend(); ++decoding) {
    for (auto& image : GlobalResources::FinishImages(**decoding)) {
      if (image) held_.push_back(std::move(image));
    }
  }
  decodings_.clear();
}

}  // namespace ui
