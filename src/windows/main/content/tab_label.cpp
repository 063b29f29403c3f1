/*
 * Lights a tab header's name while the mouse is over the header and restores it on leave unless
 * the header is selected.
 */
#include "windows/main/content/tab_label.h"

#include "ui/core/event/event_args.h"
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

void TabLabel::Init() {
  // A tab_name that is no label leaves name_ null, and both hover handlers then change nothing.
  name_ = dynamic_cast<ui::Label*>(FindNamedIn(this, L"tab_name"));
  line_ = FindNamedIn(this, L"tab_line");
  AttachMouseEnter(MakeWeakCallback([this](ui::EventArgs* event) { return OnMouseEnter(event); }));
  AttachMouseLeave(MakeWeakCallback([this](ui::EventArgs* event) { return OnMouseLeave(event); }));
}

bool TabLabel::OnMouseEnter(ui::EventArgs*) {
  if (name_) {
    name_->SetState(ui::kControlStateHot);
    // OnMouseLeave sets this back to 0.
    name_->SetHotAlpha(255);
    name_->Invalidate();
  }
  return true;
}

bool TabLabel::OnMouseLeave(ui::EventArgs*) {
  // The chosen header keeps its look.
  if (name_ && !IsSelected()) {
    name_->SetState(ui::kControlStateNormal);
    name_->SetHotAlpha(0);
    name_->Invalidate();
  }
  return true;
}

}  // namespace MainComponents
