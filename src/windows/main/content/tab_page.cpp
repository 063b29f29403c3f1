/*
 * Builds one tab's news list, each line made from a skin file and bound to its labels before its
 * texts are set. A press on a line's text opens its link through the launcher context.
 */
#include "windows/main/content/tab_page.h"

#include <memory>

#include "app/context/launcher_context.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/event/event_args.h"
#include "windows/asset_tabs/tab_asset.h"
#include "windows/main/content/filled_item.h"

namespace MainComponents {

TabPage::NewsItem::NewsItem(LauncherContext& context) : context_(context) {}

void TabPage::NewsItem::Init() {
  content_ = dynamic_cast<ui::Label*>(FindNamedIn(this, L"news_content"));
  date_ = dynamic_cast<ui::Label*>(FindNamedIn(this, L"news_date"));
  if (content_) {
    content_->AttachButtonDown(
        MakeWeakCallback([this](ui::EventArgs* event) { return OnContentButtonDown(event); }));
  }
}

void TabPage::NewsItem::SetContent(const std::string& text, const std::string& date, const std::string& tooltip,
                                   const std::string& link) {
  // The link is stored even when the line has no news_content.
  link_ = link;
  if (content_) {
    content_->SetUTF8Text(text);
    content_->SetToolTipTextUtf8(tooltip);
  }
  if (date_) date_->SetUTF8Text(date);
}

bool TabPage::NewsItem::OnContentButtonDown(ui::EventArgs* event) {
  // Only a press sent by the content label itself opens the link; others return true here.
  if (!event || !content_ || event->sender != content_) return true;
  context_.OpenUrl(link_, true);
  return false;
}

TabPage::TabPage(LauncherContext& context) : ui::ListBox(new ui::VLayout()), context_(context) {}

void TabPage::AddNewsItem(const std::string& text, const std::string& date, const std::string& tooltip,
                          const std::string& link) {
  // The current count as index appends the line: with four lines held it goes in at index 4, and
  // the loop below then removes index 0, the oldest.
  NewsItem* item = InsertFilled(this, std::make_unique<NewsItem>(context_), L"main/news_item.xml",
                                static_cast<size_t>(GetCount()));
  if (!item) return;
  // Init comes before SetContent, which writes only to labels already found; in the other order
  // the texts would be lost.
  item->Init();
  item->SetContent(text, date, tooltip, link);
  while (GetCount() > kMaxItems) RemoveAt(0);
}

}  // namespace MainComponents
