#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/label/label.h"
#include "ui/core/window/window_impl_base.h"

// Where the hover popup goes: its right edge `margin` pixels inside the launcher's right edge, its
// bottom edge `margin` pixels above the pre-download panel (anchor, relative to the launcher's
// inner top-left corner); then moved inside `screen` (the launcher's monitor), so that no part of
// it is off the screen while the screen is large enough to hold it.
POINT PlacePreDlcPopup(const RECT& mainWindow, const RECT& anchor, SIZE popup, int margin, const RECT& screen);

// The borderless popup above the pre-download panel while the pointer rests on it: downloaded
// and total size, remaining time and speed. Owned by the main window; deletes itself when it
// closes, so holders keep a WeakWindowRef to it. UI thread only.
class PreDlcPopupForm : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"PreDlcPopupForm"; }
  int Close(UINT result = 0) override;
  std::wstring GetSkinFolder() override { return L"predlc"; }
  std::wstring GetSkinFile() override { return L"popup_skin.xml"; }

  // Creates the popup owned by `owner`, places it (anchor: the pre-download panel's rectangle in
  // the owner's client area) and shows it with the focus. False when there is no owner window or
  // the popup could not be created; the caller then still owns (and deletes) this object.
  bool ShowAt(ui::Window* owner, const RECT& anchor, const std::wstring& sizeText, const std::wstring& timeText,
              const std::wstring& speedText);
  void SetTimeAndSpeed(const std::wstring& timeText, const std::wstring& speedText);
  void SetSizeText(const std::wstring& sizeText);

 protected:
  void InitWindow() override;

 private:
  void Place(const ui::Window* owner, const RECT& anchor);

  HWND owner_ = nullptr;
  ui::LabelTemplate<ui::Control>* size_ = nullptr;
  ui::LabelTemplate<ui::Control>* time_ = nullptr;
  ui::LabelTemplate<ui::Control>* speed_ = nullptr;
};
