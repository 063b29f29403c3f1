#pragma once

#include <windows.h>

#include "ui/controls/tab/tab_box.h"

class LauncherContext;
#include "windows/predownload/tab_predlc.h"
#include "windows/predownload/tab_predlc_download.h"

// The main window's pre-download panel, the tab box "tab_predlc": its four pages and what the
// main window's messages do with them. The pages hold all the state; every operation takes the
// tab box and does nothing without one. UI thread only.
namespace predlc {

// The pages by index: nothing, the offer, the running pre-download, complete.
constexpr int kPageCount = 4;
constexpr int kDownloadPage = 2;

// Creates the four pages from their skin files into tab, for the window's launcher context,
// initialises them and shows page 0.
void BuildPages(ui::TabBox* tab, LauncherContext& context);
// The window closes: closes the popup, drops every page's controls and removes the pages.
void ClearPages(ui::TabBox* tab);

// MSG_PREDOWNLOAD_STATE: selects page 0-3 (other values keep the page shown), then refreshes
// the shown page with the code.
void ShowPage(ui::TabBox* tab, int page, int code);
// MSG_LANGUAGE_CHANGED.
void RefreshForLanguage(ui::TabBox* tab);
// MSG_PREDOWNLOAD_TICK: the shown download page's tick; on another page the download page's
// popup is closed.
void Tick(ui::TabBox* tab);
// The main window hides: the popup goes with it.
void ClosePopup(ui::TabBox* tab);

// MSG_DOWNLOAD_SPEED, MSG_DOWNLOAD_PROGRESS and MSG_DOWNLOAD_PAUSED while the pre-download
// downloads belong to the pre-download (the shown download page takes them; otherwise they are
// dropped): true then. False when they belong to the game panel.
bool TakeDownloadMessage(ui::TabBox* tab, LauncherContext& context, UINT message, WPARAM wparam, LPARAM lparam);

MainComponents::TabPreDlc* ShownPage(ui::TabBox* tab);
// The download page when it is the one shown, else null.
MainComponents::TabPreDlcDownload* ShownDownloadPage(ui::TabBox* tab);
// The download page, shown or not.
MainComponents::TabPreDlcDownload* DownloadPage(ui::TabBox* tab);

}  // namespace predlc
