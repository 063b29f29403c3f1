// The link bar: one button per community link of the presentation settings (jump_links).
#include <memory>

#include "app/context/launcher_context.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/event/event_args.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "windows/main/content/skin_image.h"
#include "windows/main/main_form.h"

namespace {

constexpr char kForumPrefix[] = "Forum_";

// The action a link click reports: a forum's own name, or the whole key ("FAQ").
std::string CommunityAction(const std::string& key) {
  const size_t prefix = sizeof(kForumPrefix) - 1;
  return key.compare(0, prefix, kForumPrefix) == 0 ? key.substr(prefix) : key;
}

}  // namespace

void MainForm::BuildJumpLinks() {
  if (!jumpLinks_) return;
  jumpLinks_->RemoveAll();
  const std::vector<JumpLinkEntry>& links = context_.jumpLinks;
  for (size_t i = 0; i < links.size(); ++i) {
    const JumpLinkEntry& link = links[i];
    auto button = std::make_unique<ui::ButtonTemplate<ui::Control>>();
    for (const wchar_t* size : {L"width", L"height"}) button->SetAttribute(size, L"auto");
    for (const wchar_t* alignment : {L"halign", L"valign"}) button->SetAttribute(alignment, L"center");
    // The presentation settings come with a downloadable skin: images only by plain file name.
    button->SetBkImage(MainComponents::SkinImageName(link.normalImage, this));
    button->SetStateImage(ui::kStateImageBk, ui::kControlStateHot, MainComponents::SkinImageName(link.hotImage, this));
    button->SetDataIdUtf8(link.linkKey);
    button->AttachEvent(ui::EventType::Click,
                        MakeWeakCallback([this](ui::EventArgs* event) { return OnJumpLinkClick(event); }));
    if (!link.tooltip.empty()) {
      std::wstring key;
      ui::TextUtil::Utf8ToWide(link.tooltip, key);
      button->SetToolTipText(ui::LanguageTable::Instance().GetString(key));
    }
    if (jumpLinks_->AddAt(button.get(), i)) button.release();
  }
}

bool MainForm::OnJumpLinkClick(ui::EventArgs* event) {
  if (!event || !event->sender) return true;
  const std::string key = event->sender->GetDataIdUtf8();
  context_.OpenUrl(key, true);
  context_.PostUiClickEvent("community", CommunityAction(key));
  return true;
}
