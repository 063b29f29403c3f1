#pragma once

class LauncherContext;

#include "ui/controls/tab/tab_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/event/event_args.h"

namespace MainComponents {

// A page of the main window's pre-download panel (the tab box "tab_predlc"), and page 0 itself:
// nothing offered. The main window fills each page from its skin file, inserts it, tells it the
// tab box, calls InitControls once and RefreshTexts whenever the update machine picks a page.
// UI thread only.
class TabPreDlc : public ui::VBox {
 public:
  // Caches the page's named controls and attaches its handlers.
  virtual void InitControls() {}
  // Drops the cached controls (the main window is closing).
  virtual void ClearControls() {}
  // Shows the page for a code of MSG_PREDOWNLOAD_STATE (-11: the language changed).
  virtual void RefreshTexts(int status) { (void)status; }
  // Tells the game windows the pre-download phase this page stands for (MSG_PREDOWNLOAD_PHASE).
  virtual void NotifyGamePhase();
  // 0 nothing offered, 1 offered, 2 paused or waiting, 3 downloading, 4 complete.
  virtual int GamePhase() const { return 0; }

  void SetTabBox(ui::TabBox* tab) { tab_ = tab; }
  // The launcher context of the window the page serves (the process-wide one until set).
  void SetContext(LauncherContext* context) { context_ = context; }
  LauncherContext& context() const;
  ui::TabBox* GetTabBox() const { return tab_; }

  // The language code of RefreshTexts for a language change.
  static constexpr int kLanguageChanged = -11;

 protected:
  // Clicks on the hint box (or the texts inside it) act as clicks on the page's button.
  bool OnHintBoxClick(ui::EventArgs* event);
  // Whether a click at the event's point counts; every point by default.
  virtual bool AcceptsHintClickAt(POINT point) const {
    (void)point;
    return true;
  }
  // Attaches OnHintBoxClick to the hint box.
  void AttachHintBox(ui::Box* hint);

  ui::Control* button_ = nullptr;
  ui::Box* hint_ = nullptr;

 private:
  ui::TabBox* tab_ = nullptr;
  LauncherContext* context_ = nullptr;
};

}  // namespace MainComponents
