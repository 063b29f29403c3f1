/*
 * Builds the panel's pages from a table and routes the main window's messages to them. BuildPages
 * has to run first; afterwards pages are found by their index in the tab box and by a type check,
 * so a missing page or tab box turns an operation into a no-op. Progress messages reach the
 * download page only while it is the page shown, but its popup can be closed from whichever page
 * is selected.
 */
#include "windows/predownload/predownload_panel.h"

#include <memory>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "ui/core/global_resources.h"
#include "windows/predownload/predlc_conditions.h"
#include "windows/predownload/tab_predlc_before.h"
#include "windows/predownload/tab_predlc_finish.h"

namespace predlc {

namespace {

struct PageKind {
  MainComponents::TabPreDlc* (*make)();
  const wchar_t* skin;
};

// Gives each page type a plain function with the same signature, so that the table can hold them
// all.
template <typename T>
MainComponents::TabPreDlc* Make() {
  return new T();
}

// The position is the page index, so the order must agree with kDownloadPage (2) and with the page
// numbers passed to ShowPage.
const PageKind kPages[kPageCount] = {
    {&Make<MainComponents::TabPreDlc>, L"main\\tab_predlc_none.xml"},
    {&Make<MainComponents::TabPreDlcBefore>, L"main\\tab_predlc_before.xml"},
    {&Make<MainComponents::TabPreDlcDownload>, L"main\\tab_predlc_download.xml"},
    {&Make<MainComponents::TabPreDlcFinish>, L"main\\tab_predlc_finish.xml"},
};

MainComponents::TabPreDlc* PageAt(ui::TabBox* tab, int index) {
  return tab ? dynamic_cast<MainComponents::TabPreDlc*>(tab->GetItemAt(static_cast<size_t>(index))) : nullptr;
}

}  // namespace

void BuildPages(ui::TabBox* tab, LauncherContext& context) {
  if (!tab) return;
  for (int index = 0; index < kPageCount; ++index) {
    std::unique_ptr<MainComponents::TabPreDlc> page(kPages[index].make());
    page->SetTabBox(tab);
    page->SetContext(&context);
    ui::GlobalResources::FillBox(page.get(), kPages[index].skin, nullptr);
    // release() below empties the unique_ptr, so the pointer is kept for InitControls, which runs
    // only once the page is in the tab box.
    MainComponents::TabPreDlc* added = page.get();
    if (!tab->AddAt(page.release(), static_cast<size_t>(index))) continue;
    added->InitControls();
  }
  tab->SelectItem(0);
}

void ClearPages(ui::TabBox* tab) {
  if (!tab) return;
  // Counts the pages really present rather than kPageCount, as BuildPages skips one that could not
  // be added. Each page lets go of its controls before RemoveAll takes the pages away.
  for (int index = 0; index < tab->GetCount(); ++index) {
    if (MainComponents::TabPreDlc* page = PageAt(tab, index)) page->ClearControls();
  }
  tab->RemoveAll();
}

MainComponents::TabPreDlc* ShownPage(ui::TabBox* tab) { return tab ? PageAt(tab, tab->GetCurSel()) : nullptr; }

MainComponents::TabPreDlcDownload* ShownDownloadPage(ui::TabBox* tab) {
  return dynamic_cast<MainComponents::TabPreDlcDownload*>(ShownPage(tab));
}

MainComponents::TabPreDlcDownload* DownloadPage(ui::TabBox* tab) {
  return dynamic_cast<MainComponents::TabPreDlcDownload*>(PageAt(tab, kDownloadPage));
}

void ShowPage(ui::TabBox* tab, int page, int code) {
  if (!tab) return;
  if (page >= 0 && page < kPageCount) tab->SelectItem(page);
  // Runs even when the page number was out of range, so a code such as a new state of the same
  // page still refreshes its texts.
  if (MainComponents::TabPreDlc* shown = ShownPage(tab)) shown->RefreshTexts(code);
}

void RefreshForLanguage(ui::TabBox* tab) {
  if (MainComponents::TabPreDlc* shown = ShownPage(tab)) shown->RefreshTexts(MainComponents::TabPreDlc::kLanguageChanged);
}

void Tick(ui::TabBox* tab) {
  if (MainComponents::TabPreDlcDownload* shown = ShownDownloadPage(tab)) {
    shown->OnTick();
    return;
  }
  // The download page is not the one shown, but its popup may still be open from before the
  // switch.
  ClosePopup(tab);
}

void ClosePopup(ui::TabBox* tab) {
  if (MainComponents::TabPreDlcDownload* page = DownloadPage(tab)) page->ClosePopup();
}

bool TakeDownloadMessage(ui::TabBox* tab, LauncherContext& context, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsPreDownloadFetching(context)) return false;
  MainComponents::TabPreDlcDownload* page = ShownDownloadPage(tab);
  // This comes before the switch, so with no download page shown whatever message is passed counts
  // as taken. Callers should therefore pass only the three download messages.
  if (!page) return true;
  switch (message) {
    case MSG_DOWNLOAD_SPEED:
      page->SetTimeAndSpeed(static_cast<int64_t>(wparam), static_cast<int32_t>(lparam));
      break;
    case MSG_DOWNLOAD_PROGRESS:
      page->SetProgress(static_cast<int64_t>(wparam), static_cast<int64_t>(lparam));
      break;
    case MSG_DOWNLOAD_PAUSED:
      // Only exactly 1 means paused; other values show the download as running.
      page->SetPaused(lparam == 1);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace predlc
