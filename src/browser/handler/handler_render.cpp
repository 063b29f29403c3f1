// Off-screen painting: the geometry the engine asks for, painted frames and the cursor.
#include "browser/handler/browser_handler.h"
#include "browser/handler/delegate_binders.h"

namespace qor_comp {

bool BrowserHandler::GetRootScreenRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  RECT window = {};
  if (!GetWindowRect(GetAncestor(hostWindow(), GA_ROOT), &window)) return false;
  // Edges become origin and size: a window from (100, 50) to (900, 650) gives 100, 50, 800, 600.
  rect = CefRect(window.left, window.top, window.right - window.left, window.bottom - window.top);
  return true;
}

bool BrowserHandler::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  std::shared_ptr<DelegateCore> delegate = core();
  if (delegate && delegate->Target()) {
    RECT view = viewRect();
    // The control's area is moved to the origin: left 40, top 30, right 680, bottom 510 gives 0,
    // 0, 640, 480. GetScreenPoint adds the dropped offset back.
    rect = CefRect(0, 0, view.right - view.left, view.bottom - view.top);
    return true;
  }
  RECT client = {};
  if (!GetClientRect(hostWindow(), &client)) return false;
  rect = CefRect(0, 0, client.right - client.left, client.bottom - client.top);
  return true;
}

bool BrowserHandler::GetScreenPoint(CefRefPtr<CefBrowser>, int viewX, int viewY, int& screenX, int& screenY) {
  HWND host = hostWindow();
  if (!IsWindow(host)) return false;
  // View points start at the control's origin inside the host window.
  RECT view = viewRect();
  POINT point = {viewX + view.left, viewY + view.top};
  // View point (10, 5) in a control at (40, 30) is client point (50, 35); with the client area's
  // corner at screen (200, 100) it becomes (250, 135).
  if (!ClientToScreen(host, &point)) return false;
  screenX = point.x;
  screenY = point.y;
  return true;
}

void BrowserHandler::OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type,
                             const RectList& dirtyRects, const void* buffer, int width, int height) {
  std::shared_ptr<DelegateCore> delegate = core();
  if (!delegate || !delegate->Target()) return;  // nothing to show it: nothing copied
  bool deliveryNeeded = false;
  if (!frames_->Put(type, browser, dirtyRects, buffer, width, height, &deliveryNeeded) || !deliveryNeeded) return;
  // The task holds its own references to handler and core, so both last until it has run.
  CefRefPtr<BrowserHandler> self(this);
  if (!nbase::PostTaskToThread(kBrowserUiThread, [self, type, delegate] { self->DeliverFrame(type, delegate); })) {
    // The refused task would have taken this frame, so the mailbox must learn that no delivery is
    // coming.
    frames_->DeliveryLost(type);
  }
}

void BrowserHandler::DeliverFrame(cef_paint_element_type_t type, std::shared_ptr<DelegateCore> delegate) {
  FrameMailbox::Frame* frame = frames_->Take(type);
  if (!frame) return;
  DelegateCore::EventTarget target = delegate->Target();
  // An expired flag means the control went away after the task was posted, and its pointer must
  // not be used.
  if (target && !target.flag.expired()) {
    target.delegate->OnPaint(frame->browser, type, frame->dirty, frame->pixels.data(), frame->width, frame->height);
  }
  // Released on both paths, so a frame already dealt with does not keep its browser alive.
  frame->browser = nullptr;
}

void BrowserHandler::OnCursorChange(CefRefPtr<CefBrowser>, HCURSOR cursor, cef_cursor_type_t) {
  HWND host = hostWindow();
  if (!IsWindow(host)) return;
  // Windows restores the class cursor as the mouse moves over the window, so SetCursor alone would
  // not last.
  SetClassLongPtrW(host, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
  SetCursor(cursor);
}

}  // namespace qor_comp
