#include "browser/control/cef_control.h"

#include <algorithm>

#include "ui/core/window/window.h"
#include "ui/render/render_context.h"

namespace qor_comp {

CefControl::~CefControl() {
  // Whether or not the browser exists yet: no event, decision or input reaches this control
  // any more, and its browser closes (also one that arrives later).
  DetachFromHandler();
  if (filterAdded_ && GetWindow()) GetWindow()->RemoveMessageFilter(this);
  filterAdded_ = false;
  popupBitmap_.Reset();
  viewBitmap_.Reset();
}

HWND CefControl::HostWindow() const { return GetWindow() ? GetWindow()->GetHWND() : nullptr; }

HDC CefControl::HostDC() const { return GetWindow() ? GetWindow()->GetPaintDC() : nullptr; }

void CefControl::Init() {
  if (GetWindow() && CreateHandler(HostWindow())) {
    GetWindow()->AddMessageFilter(this);
    filterAdded_ = true;
    CreateBrowser();
  }
  CreateBridgeIfNone();
  DoInit();
}

void CefControl::SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) {
  if (!handler()) {
    CefControlBase::SetWindowAndParent(window, parent, init);
    return;
  }
  if (filterAdded_ && GetWindow()) GetWindow()->RemoveMessageFilter(this);
  filterAdded_ = false;
  CefControlBase::SetWindowAndParent(window, parent, init);
  if (window) {
    window->AddMessageFilter(this);
    filterAdded_ = true;
  }
  handler()->SetHostWindow(HostWindow());
}

void CefControl::CreateBrowser() {
  if (!handler() || GetBrowser()) return;
  CefWindowInfo info;
  info.SetAsWindowless(HostWindow(), transparent_);
  CefBrowserHost::CreateBrowser(info, handler(), CefString(), CefBrowserSettings(), nullptr);
}

void CefControl::SetPos(RECT rect) {
  CefControlBase::SetPos(rect);
  if (handler()) handler()->SetViewRect(GetPos());
}

void CefControl::ShowView(bool visible) {
  if (CefRefPtr<CefBrowser> browser = GetBrowser()) browser->GetHost()->WasHidden(!visible);
}

void CefControl::FocusView(CefBrowserHost* host, bool focused) { host->SendFocusEvent(focused); }

void CefControl::OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t type, const std::vector<CefRect>&,
                         const void* buffer, int width, int height) {
  if (!buffer) return;
  OffscreenBitmap* target = &viewBitmap_;
  if (type == PET_POPUP) {
    // A popup needs the view under it and a place to show.
    if (!viewBitmap_.valid() || popupRect_.width <= 0 || popupRect_.height <= 0) return;
    target = &popupBitmap_;
  }
  if (!target->valid() || width != target->width() || height != target->height()) {
    target->Create(HostDC(), width, height);
  }
  target->CopyFrom(buffer, width, height);
  Invalidate();
}

void CefControl::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  if (handler()) handler()->SetViewRect(GetPos());
  if (!IsVisible()) ShowView(false);
  CefControlBase::OnAfterCreated(browser);
}

void CefControl::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  if (show) return;  // its size comes with OnPopupSize
  popupRect_ = CefRect();
  if (browser) browser->GetHost()->Invalidate(PET_VIEW);
  Invalidate();
}

void CefControl::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  if (rect.width > 0 && rect.height > 0) popupRect_ = rect;
}

bool CefControl::BlendsViewDirectly() const {
  const int alpha = GetAlpha();
  if (alpha <= 0 || alpha >= 255 || !viewBitmap_.valid() || !GetBrowser()) return false;
  const POINT offset = GetRenderOffset();
  const SIZE round = GetBorderRound();
  if (offset.x != 0 || offset.y != 0 || round.cx > 0 || round.cy > 0) return false;
  if (popupRect_.width > 0 && popupRect_.height > 0 && popupBitmap_.valid()) return false;
  const RECT pos = GetPos();
  return viewBitmap_.width() >= pos.right - pos.left && viewBitmap_.height() >= pos.bottom - pos.top;
}

void CefControl::AlphaPaint(ui::IRenderContext* render, const RECT& paint_rect) {
  // A translucent control is painted into a surface of its own, which is then blended onto the
  // window. When the page covers the whole control that surface would hold nothing but the
  // page: its bitmap is blended directly, without clearing, painting and copying a second
  // surface of the control's size for every frame.
  if (!BlendsViewDirectly()) {
    CefControlBase::AlphaPaint(render, paint_rect);
    return;
  }
  const RECT pos = GetPos();
  RECT clip = {};
  if (!render || !IntersectRect(&clip, &paint_rect, &pos)) return;
  const int width = clip.right - clip.left, height = clip.bottom - clip.top;
  render->AlphaBlend(clip.left, clip.top, width, height, viewBitmap_.dc(), clip.left - pos.left, clip.top - pos.top,
                     width, height, static_cast<BYTE>(GetAlpha()));
}

void CefControl::Paint(ui::IRenderContext* render, const RECT& paint_rect) {
  CefControlBase::Paint(render, paint_rect);
  HDC target = render ? render->GetDC() : nullptr;
  if (!target || !viewBitmap_.valid() || !GetBrowser()) return;
  const RECT pos = GetPos();
  const int width = std::min<int>(pos.right - pos.left, viewBitmap_.width());
  const int height = std::min<int>(pos.bottom - pos.top, viewBitmap_.height());
  BitBlt(target, pos.left, pos.top, width, height, viewBitmap_.dc(), 0, 0, SRCCOPY);
  if (popupRect_.width <= 0 || popupRect_.height <= 0 || !popupBitmap_.valid()) return;
  // A popup reaching past the control's left or top edge is cut there: the source moves by as
  // much as the size shrinks.
  const int skipX = popupRect_.x < 0 ? -popupRect_.x : 0;
  const int skipY = popupRect_.y < 0 ? -popupRect_.y : 0;
  const int left = std::max(popupRect_.x, 0), top = std::max(popupRect_.y, 0);
  const int popupWidth = std::min({popupRect_.width - skipX, popupBitmap_.width() - skipX, width - left});
  const int popupHeight = std::min({popupRect_.height - skipY, popupBitmap_.height() - skipY, height - top});
  if (popupWidth <= 0 || popupHeight <= 0) return;
  BitBlt(target, pos.left + left, pos.top + top, popupWidth, popupHeight, popupBitmap_.dc(), skipX, skipY, SRCCOPY);
}

bool CefControl::AttachDevTools(ui::Control* view) {
  auto* viewControl = dynamic_cast<CefControl*>(view);
  if (IsDevToolsAttached() || !viewControl) return true;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  CefRefPtr<CefBrowser> viewBrowser = viewControl->GetBrowser();
  if (browser && viewBrowser) {
    CefWindowInfo info;
    info.SetAsWindowless(HostWindow(), transparent_);
    browser->GetHost()->ShowDevTools(info, viewBrowser->GetHost()->GetClient(), CefBrowserSettings(), CefPoint());
    SetDevToolsAttached(true);
    return true;
  }
  // Waits for the browser that is missing; bound weakly to both controls, so that neither
  // needs to outlive the wait.
  BrowserHandler* waitOn = viewBrowser ? handler() : viewControl->handler();
  if (!waitOn) return true;
  std::weak_ptr<nbase::WeakFlag> viewAlive = viewControl->CefControlBase::GetOrCreateWeakFlag();
  AfterBrowserCreated(waitOn, [this, viewControl, viewAlive] {
    if (!viewAlive.expired()) AttachDevTools(viewControl);
  });
  return true;
}

}  // namespace qor_comp
