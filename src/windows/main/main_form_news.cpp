// The news tabs: a row of headers (tab_labels) over one news list per group (tab_pages), from
// the launcher context's news list. The built-in skin has no news area, a replacing
// resources.zip may add one.
#include <memory>

#include "app/context/launcher_context.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/event/event_args.h"
#include "windows/main/content/filled_item.h"
#include "windows/main/content/tab_label.h"
#include "windows/main/content/tab_page.h"
#include "windows/main/main_form.h"

namespace {

// The name serves twice: InitNewsTabs finds the header list by it, and OnNewsTabEvent accepts a
// Select event only from a sender of this name.
constexpr wchar_t kHeaderList[] = L"tab_labels";

}  // namespace

// Either control may be absent from the skin; building, clearing and selecting do nothing unless
// both were found.
void MainForm::InitNewsTabs() {
  newsHeaders_ = FindTyped<ui::ListBox>(kHeaderList);
  if (newsHeaders_) {
    newsHeaders_->AttachEvent(ui::EventType::Select,
                              MakeWeakCallback([this](ui::EventArgs* event) { return OnNewsTabEvent(event); }));
  }
  newsPages_ = FindTyped<ui::TabBox>(L"tab_pages");
  BuildNewsTabs();
}

// Starts from nothing, so a repeated call, as after a language change or a content refresh, adds
// no duplicate tabs. The choice falls back to the first group; with no groups both controls stay
// empty.
void MainForm::BuildNewsTabs() {
  if (!newsHeaders_ || !newsPages_) return;
  ClearNewsTabs();
  const std::vector<NewsGroup>& groups = context_.news;
  for (size_t i = 0; i < groups.size(); ++i) AddNewsTab(i, groups[i]);
  if (!groups.empty()) SelectNewsTab(0);
}

// Header and page go in at the same index, and that shared position is what ties them together:
// SelectNewsTab treats header 2 and page 2 as one tab.
void MainForm::AddNewsTab(size_t index, const NewsGroup& group) {
  auto* header = MainComponents::InsertFilled(newsHeaders_, std::make_unique<MainComponents::TabLabel>(),
                                              L"main/tab_label.xml", index);
  if (!header) return;
  header->Init();
  if (header->name()) header->name()->SetUTF8Text(group.name);
  header->AttachButtonDown(MakeWeakCallback([this](ui::EventArgs* event) { return OnNewsTabEvent(event); }));
  auto* page = MainComponents::InsertFilled(newsPages_, std::make_unique<MainComponents::TabPage>(context_),
                                            L"main/tab_page.xml", index);
  if (!page) return;
  for (const NewsEntry& item : group.items) page->AddNewsItem(item.text, item.date, item.tooltip, item.link);
}

void MainForm::ClearNewsTabs() {
  if (!newsHeaders_ || !newsPages_) return;
  newsHeaders_->RemoveAll();
  // This empties each page while newsPages_ keeps its children, so the loop does not change the
  // sequence it walks.
  for (ui::Control* page : newsPages_->children()) {
    if (auto* list = dynamic_cast<ui::Box*>(page)) list->RemoveAll();
  }
  newsPages_->RemoveAll();
}

// A Select event names the list, so the header is looked up from the current selection; a
// ButtonDown event comes from the header itself. Both then choose the page by the header's
// position.
bool MainForm::OnNewsTabEvent(ui::EventArgs* event) {
  if (!event || !newsHeaders_) return false;
  MainComponents::TabLabel* header = nullptr;
  if (event->type == ui::EventType::Select) {
    if (!event->sender || event->sender->GetName() != kHeaderList) return false;
    // A selection cleared (no header) chooses nothing.
    const int chosen = newsHeaders_->GetCurSel();
    if (chosen < 0) return false;
    header = dynamic_cast<MainComponents::TabLabel*>(newsHeaders_->GetItemAt(static_cast<size_t>(chosen)));
  } else if (event->type == ui::EventType::ButtonDown) {
    header = dynamic_cast<MainComponents::TabLabel*>(event->sender);
  } else {
    return false;
  }
  if (header) SelectNewsTab(newsHeaders_->GetItemIndex(header));
  return false;
}

void MainForm::SelectNewsTab(int index) {
  if (!newsHeaders_ || !newsPages_) return;
  const int count = newsPages_->GetCount();
  // With three pages 0 to 2 pass; with none, count - 1 is -1 and no index gets through.
  if (index < 0 || index > count - 1) return;
  for (int i = 0; i < count; ++i) {
    auto* header = dynamic_cast<MainComponents::TabLabel*>(newsHeaders_->GetItemAt(static_cast<size_t>(i)));
    if (!header) continue;
    // The qualified name calls the check box's own Selected, passing over any override in
    // TabLabel. For index 1 of three tabs, header 1 gets true and headers 0 and 2 get false.
    header->ui::CheckBoxTemplate<ui::Box>::Selected(i == index, false);
    // The chosen header's name shows its disabled colour, and only it has its bar.
    if (header->name()) header->name()->SetEnabled(i != index);
    if (header->line()) header->line()->SetFadeVisible(i == index);
  }
  newsPages_->SelectItem(index);
}
