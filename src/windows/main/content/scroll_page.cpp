/*
 * Shows one poster and turns a press on its image into opening the poster's link, from Init until
 * Clear.
 */
#include "windows/main/content/scroll_page.h"

#include "app/context/launcher_context.h"
#include "ui/core/event/event_args.h"
#include "windows/asset_tabs/tab_asset.h"
#include "windows/main/content/skin_image.h"

namespace MainComponents {

ScrollPage::ScrollPage(LauncherContext& context) : context_(context) {}

void ScrollPage::Init(const std::string& image, const std::string& link) {
  image_ = FindNamedIn(this, L"bk_image");
  // Without bk_image in the markup the link is still stored, but there is nothing to press.
  if (image_) {
    image_->AttachButtonDown(MakeWeakCallback([this](ui::EventArgs* event) { return OnImageButtonDown(event); }));
    // The markup's image is only a placeholder: a refused name leaves no image at all.
    image_->SetBkImage(SkinImageName(image, GetWindow()));
  }
  link_ = link;
}

void ScrollPage::Clear() {
  image_ = nullptr;
  link_.clear();
}

bool ScrollPage::OnImageButtonDown(ui::EventArgs* event) {
  // After Clear image_ is null, so a late press opens nothing.
  if (event && image_ && event->sender == image_) context_.OpenUrl(link_, true);
  return false;
}

}  // namespace MainComponents
