/*
 * Paints the rich edit in layers: the box itself, then the text drawn by the services, with status
 * image, prompt, caret, children and scroll bars handled by their own overrides. The text is drawn
 * into the host's aligned rectangle, while the prompt uses the unaligned client rectangle.
 * Painting can also end a pending scroll bar correction, by arranging the control again once the
 * text fits.
 */
#include "ui/controls/rich_edit/text_services.h"

#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/global_resources.h"
#include "ui/core/paint/auto_clip.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

constexpr DWORD kDefaultCaretColor = 0xFF000000;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

// The services draw with GDI, which leaves the alpha of the pixels they touch at 0: in a
// layered window the text shows only where the window's alpha repair (its fix rectangle) runs.
void RichEdit::Paint(IRenderContext* render, const RECT& paint_rect) {
  RECT overlap;
  const RECT pos = GetPos();
  if (!IntersectRect(&overlap, &paint_rect, &pos)) return;
  ScrollableBox::Paint(render, paint_rect);
  if (!host_ || !host_->GetTextServices()) return;
  RECT bounds = host_->GetControlRect();
  RECT update = paint_rect;
  host_->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, render->GetDC(), nullptr,
                                   reinterpret_cast<LPCRECTL>(&bounds), nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
  // The rest runs only while SetPos has left the vertical bar under correction; other paints skip
  // the extra measuring.
  if (!vscroll_bar_fixing_) return;
  ScrollBar* vbar = GetVerticalScrollBar();
  const RECT& text = host_->GetClientRect();
  const int natural = NaturalHeight(Width(text) + (vbar ? vbar->GetFixedWidth() : 0));
  // A height of -1 means the text could not be measured. Without the first test, it would pass as
  // a text that fits.
  if (natural >= 0 && Height(text) >= natural) Arrange();
}

void RichEdit::PaintStatusImage(IRenderContext* render) {
  // A read-only field gets neither a status image nor a prompt.
  if (read_only_) return;
  if (IsFocused()) {
    DrawImage(render, focused_image_);
  } else {
    ScrollableBox::PaintStatusImage(render);
  }
  if (!host_ || !IsTextEmpty()) return;
  const std::wstring prompt = GetPromptText();
  if (prompt.empty() || prompt_color_.empty()) return;
  render->DrawText(host_->GetClientRect(), prompt, GlobalResources::GetColor(prompt_color_), font_id_, DT_NOCLIP, 255,
                   false);
}

void RichEdit::PaintChildren(IRenderContext* render, const RECT& paint_rect) {
  // The caret is drawn here from the position and size the services reported through the host. It
  // is left out while a composition is under way.
  if (caret_on_ && !composing_) {
    const DWORD color = caret_color_.empty() ? kDefaultCaretColor : GlobalResources::GetColor(caret_color_);
    render->DrawLine(RECT{caret_x_, caret_y_, caret_x_, caret_y_ + caret_height_}, caret_width_, color);
  }
  const RECT content = InnerRect();
  for (Control* child : items_) {
    if (!child->IsVisible()) continue;
    // Ordinary children are clipped to the content area so they cannot cover the bars; floating
    // ones may use the whole control.
    AutoClip clip(render, child->IsFloat() ? GetPos() : content);
    child->AlphaPaint(render, paint_rect);
  }
  // The bars come last, so they lie above children that reach under them.
  for (ScrollBar* bar : {GetHorizontalScrollBar(), GetVerticalScrollBar()}) {
    RECT overlap;
    const RECT bar_pos = bar ? bar->GetPos() : RECT{};
    if (bar && bar->IsVisible() && IntersectRect(&overlap, &paint_rect, &bar_pos)) bar->AlphaPaint(render, paint_rect);
  }
}

void RichEdit::ClearImageCache() {
  ScrollableBox::ClearImageCache();
  focused_image_.ReleaseImage();
}

}  // namespace ui
