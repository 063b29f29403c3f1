/*
 * Places a rich edit's text, scroll bars and children, and turns scroll requests into messages for
 * the text services. A new rectangle passes through SetPos to the host, whose services may answer
 * by changing a bar's range; the host then calls Relayout, which in_layout_ cuts short while
 * SetPos is still running. For scrolling, SetScrollPos moves the bar first and then sends the
 * message, and the services report the position they reached back to the bar through the host. The
 * paging methods send just the message and leave the bar to that report.
 */
#include "ui/controls/rich_edit/text_services.h"

#include <algorithm>

#include "runtime/scoped_flag.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/controls/scroll_bar/scroll_bar.h"

namespace ui {

namespace {

// The largest value a WORD holds. Without this limit a position of 70000 would be cut to 4464 by
// the cast in SendScroll.
constexpr LONG kMaxThumbPosition = 0xFFFF;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// A missing bar counts as one without a range, so callers may pass a getter's result unchecked.
bool HasRange(const ScrollBar* bar) { return bar && bar->GetScrollRange() > 0; }

}  // namespace

// A bar takes room only while it has a range. In a padded box 200 wide, a vertical bar 16 wide
// leaves 184 for the content, and SetPos puts the bar into the 16 pixels to the right of it.
RECT RichEdit::InnerRect() const {
  RECT rect = GetPaddingPos();
  if (ScrollBar* bar = GetVerticalScrollBar(); HasRange(bar)) rect.right -= bar->GetFixedWidth();
  if (ScrollBar* bar = GetHorizontalScrollBar(); HasRange(bar)) rect.bottom -= bar->GetFixedHeight();
  return rect;
}

// Asks the services how tall the text becomes at the given width. The result is -1 when there are
// no services or the measuring fails, so callers must tell that apart from a real height.
int RichEdit::NaturalHeight(int width) const {
  if (!host_ || !host_->GetTextServices()) return -1;
  const SIZEL extent{-1, -1};
  LONG natural_width = width;
  LONG natural_height = 0;
  if (FAILED(host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, host_->TxGetDC(), nullptr, nullptr,
                                                         TXTNS_FITTOCONTENT, &extent, &natural_width,
                                                         &natural_height))) {
    return -1;
  }
  return natural_height;
}

void RichEdit::Relayout() {
  if (in_layout_) return;
  SetPos(GetPos());
}

void RichEdit::SetPos(RECT rect) {
  // The layout does not run again inside itself: the services answer a new client rectangle
  // with range changes that ask for a layout.
  nbase::ScopedFlag scope(in_layout_);
  Control::SetPos(rect);
  const RECT inner = InnerRect();
  ScrollBar* vbar = GetVerticalScrollBar();
  ScrollBar* hbar = GetHorizontalScrollBar();
  // Remembered before SetClientRect, because the services can set the range to 0 during that call.
  const bool had_vertical_range = HasRange(vbar);
  if (host_) {
    RECT text = inner;
    text.left += text_padding_.left;
    text.top += text_padding_.top;
    text.right -= text_padding_.right;
    text.bottom -= text_padding_.bottom;
    host_->SetClientRect(text);
    // The services may drop the bar for a text that still needs it; the bar then stays in place
    // (at the top) until the text fits.
    if ((had_vertical_range && !HasRange(vbar)) || vscroll_bar_fixing_) {
      const int natural = NaturalHeight(Width(text) + (vbar ? vbar->GetFixedWidth() : 0));
      if (natural > Height(text)) {
        if (vbar) vbar->SetScrollPos(0);
        vscroll_bar_fixing_ = true;
      } else if (vscroll_bar_fixing_) {
        if (vbar) vbar->SetScrollRange(0);
        vscroll_bar_fixing_ = false;
      }
    }
  }
  if (HasRange(vbar)) vbar->SetPos(RECT{inner.right, inner.top, inner.right + vbar->GetFixedWidth(), inner.bottom});
  if (HasRange(hbar)) hbar->SetPos(RECT{inner.left, inner.bottom, inner.right, inner.bottom + hbar->GetFixedHeight()});
  for (Control* child : items_) {
    if (!child->IsVisible()) continue;
    // Floating children are placed against the whole control, the others fill the area inside
    // padding and bars.
    if (child->IsFloat()) {
      Layout::SetFloatPos(child, GetPos());
    } else {
      child->SetPos(inner);
    }
  }
}

SIZE RichEdit::EstimateSize(SIZE available) {
  (void)available;
  SIZE size{GetFixedWidth(), GetFixedHeight()};
  // With both sides fixed, or nothing to measure with, the fixed sizes are the answer and the
  // services are not asked.
  if ((size.cx != kSizeAuto && size.cy != kSizeAuto) || !host_ || !host_->GetTextServices()) return size;
  const RECT padding = GetLayout()->GetPadding();
  const SIZEL extent{-1, -1};
  LONG width = size.cx == kSizeAuto ? 0 : size.cx;
  LONG height = size.cy == kSizeAuto ? 0 : size.cy;
  if (FAILED(host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, host_->TxGetDC(), nullptr, nullptr,
                                                         TXTNS_FITTOCONTENT, &extent, &width, &height))) {
    return size;
  }
  if (size.cx == kSizeAuto) {
    size.cx = padding.left + width + padding.right;
  } else {
    size.cy = padding.top + height + padding.bottom;
  }
  return size;
}

// Tells whether the bar really moved, not whether it was asked to. At position 300 of a range of
// 300, a request for 500 is limited to 300 again, so the result is false and no message is sent.
bool RichEdit::MoveBar(ScrollBar* bar, int64_t pos) {
  if (!HasRange(bar) || bar->GetScrollPos() == pos) return false;
  const int64_t old_pos = bar->GetScrollPos();
  bar->SetScrollPos(pos);
  return bar->GetScrollPos() != old_pos;
}

// The position rides in the high word of the message: a longer text stops at its largest value
// instead of wrapping round to the top.
void RichEdit::SendScroll(UINT message, WORD request, int64_t pos) {
  const auto thumb = static_cast<WORD>(std::clamp<int64_t>(pos, 0, kMaxThumbPosition));
  TxSendMessage(message, MAKEWPARAM(request, thumb), 0, nullptr);
}

void RichEdit::SetScrollPos(SIZE pos) {
  ScrollBar* vbar = GetVerticalScrollBar();
  ScrollBar* hbar = GetHorizontalScrollBar();
  const int64_t old_vertical = vbar ? vbar->GetScrollPos() : 0;
  const bool vertical = MoveBar(vbar, pos.cy);
  const bool horizontal = MoveBar(hbar, pos.cx);
  if (vertical) {
    // Read back from the bar, which limits the request to its range, and kept in a local, since
    // the services may move the bar while the message is handled.
    const int64_t wanted = vbar->GetScrollPos();
    SendScroll(WM_VSCROLL, SB_THUMBPOSITION, wanted);
    // Plain text scrolled down may be moved back by the services: the bar keeps the request.
    if (!rich_ && wanted > old_vertical && vbar->GetScrollPos() < wanted) vbar->SetScrollPos(wanted);
  }
  if (horizontal) SendScroll(WM_HSCROLL, SB_THUMBPOSITION, hbar->GetScrollPos());
}

void RichEdit::PageUp() { SendScroll(WM_VSCROLL, SB_PAGEUP, 0); }
void RichEdit::PageDown() { SendScroll(WM_VSCROLL, SB_PAGEDOWN, 0); }
void RichEdit::HomeUp() { SendScroll(WM_VSCROLL, SB_TOP, 0); }
void RichEdit::PageLeft() { SendScroll(WM_HSCROLL, SB_PAGELEFT, 0); }
void RichEdit::PageRight() { SendScroll(WM_HSCROLL, SB_PAGERIGHT, 0); }
void RichEdit::HomeLeft() { SendScroll(WM_HSCROLL, SB_LEFT, 0); }
void RichEdit::EndRight() { SendScroll(WM_HSCROLL, SB_RIGHT, 0); }

}  // namespace ui
