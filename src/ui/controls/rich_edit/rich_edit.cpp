/*
 * Keeps a text field's settings, text, caret and timers, and turns them into messages for the
 * windowless text services that hold and edit the text. Before DoInit the setters store their
 * values; DoInit creates the host from the stored style and text, and later changes of text,
 * colour, font or rich mode are passed on to that host as well. Messages go through TxSendMessage,
 * which answers S_FALSE without a host, so the callers need no check of their own. In the other
 * direction, requests to move the caret, run timers or repaint text end in this object's own
 * timers and invalidation.
 */
#include "ui/controls/rich_edit/rich_edit.h"

#include "ui/controls/rich_edit/text_services.h"

#include "ui/controls/rich_edit/font_char_format.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr UINT kCaretBlinkMs = 500;
// The fields of the default format that count as set; InitDefaultCharFormat writes this over
// whatever mask the font conversion left.
constexpr DWORD kCharFormatMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE |
                                  CFM_OFFSET | CFM_CHARSET;
// With this rule the services take dyLineSpacing as twips and keep to it even where that is less
// than single spacing.
constexpr BYTE kExactLineSpacing = 4;
constexpr UINT kUtf16CodePage = 1200;

// ARGB to the COLORREF of GDI: red and blue exchanged, alpha dropped.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

}  // namespace

RichEdit::RichEdit()
    : ScrollableBox(new Layout()),
      current_text_color_(GlobalResources::GetDefaultTextColor()),
      normal_text_color_(GlobalResources::GetDefaultTextColor()),
      disabled_text_color_(GlobalResources::GetDefaultTextColor()) {}

// The timer callbacks hold a bare this, so they are ended before the host goes. host_ is cleared
// before DetachControl, so a call that comes back into this object meanwhile finds no host and
// TxSendMessage does nothing.
RichEdit::~RichEdit() {
  caret_blink_flag_.Revoke();
  timers_.clear();
  if (CTxtWinHost* host = host_) {
    host_ = nullptr;
    host->DetachControl();
    host->Release();
  }
  focused_image_.ReleaseImage();
}

// Runs once; initialised_ is set even when no host could be created, after which SetText only
// stores.
void RichEdit::DoInit() {
  if (initialised_) return;
  CTxtWinHost::CreateRecord record;
  record.style = style_;
  record.text = text_;
  host_ = CTxtWinHost::CreateTextHost(this, &record);
  if (host_) {
    host_->SetBit(CTxtWinHost::kTransparent, true);
    host_->PropertyBitsChanged(TXTBIT_BACKSTYLECHANGE, 0);
    TxSendMessage(EM_SETLANGOPTIONS, 0, 0, nullptr);
    // Without ENM_CHANGE the services send no EN_CHANGE, and OnTextChanged would not hear of
    // edits.
    TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE, nullptr);
    ActivateInPlace();
    // A bar with a range takes room from the text (see InnerRect), so both bars start without one.
    for (ScrollBar* bar : {GetVerticalScrollBar(), GetHorizontalScrollBar()}) {
      if (bar && bar->GetScrollRange() > 0) bar->SetScrollRange(0);
    }
  }
  // The default of -1 keeps the services' own spacing. SetLineSpacing only stores its value, so it
  // has to be called before this point to take effect here.
  if (line_spacing_ >= 0 && host_) {
    PARAFORMAT2 format = {};
    format.cbSize = sizeof(format);
    format.dwMask = PFM_LINESPACING;
    format.bLineSpacingRule = kExactLineSpacing;
    format.dyLineSpacing = line_spacing_;
    LRESULT result = 0;
    TxSendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), &result);
    // The host's copy of the paragraph format follows only when the services accepted the new one
    // (result 1), so the two stay equal.
    if (result == 1) host_->ParaFormat() = format;
  }
  initialised_ = true;
}

void RichEdit::ActivateInPlace() {
  if (!host_) return;
  host_->SetBit(CTxtWinHost::kInPlaceActive, SUCCEEDED(host_->GetTextServices()->OnTxInPlaceActivate(nullptr)));
}

HRESULT RichEdit::TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) const {
  if (!host_ || !host_->GetTextServices()) return S_FALSE;
  // Stands in for the result when the caller passes null, so the services get a valid pointer to
  // write to.
  LRESULT ignored = 0;
  return host_->GetTextServices()->TxSendMessage(message, wparam, lparam, result ? result : &ignored);
}

void RichEdit::InitDefaultCharFormat(CHARFORMAT2W& format) const {
  format = CHARFORMAT2W{};
  format.cbSize = sizeof(format);
  const FontRecord* font = GlobalResources::GetFont(font_id_);
  // An id without a font falls back to the system's default GUI font, so the format is filled from
  // a real font in either case.
  HGDIOBJ handle = font && font->font ? static_cast<HGDIOBJ>(font->font) : GetStockObject(DEFAULT_GUI_FONT);
  LOGFONTW logfont = {};
  GetObjectW(handle, sizeof(logfont), &logfont);
  HDC dc = GetWindow() ? GetWindow()->GetPaintDC() : nullptr;
  ApplyFontToCharFormat(logfont, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0, format);
  format.dwMask = kCharFormatMask;
  // Uses the current colour, not the normal one, so a host created while the field is disabled
  // starts in the disabled colour.
  format.crTextColor = ToColorRef(GlobalResources::GetColor(current_text_color_));
  format.yOffset = 0;
}

void RichEdit::SetTextColor(const std::wstring& color) {
  if (color == current_text_color_) return;
  current_text_color_ = color;
  if (!host_) return;
  // The host's format is changed before the notice, because the services react to the notice by
  // reading the format again.
  host_->CharFormat().crTextColor = ToColorRef(GlobalResources::GetColor(color));
  host_->PropertyBitsChanged(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

std::wstring RichEdit::GetText() const {
  // The length is asked for in UTF-16 units, the same code page as the fetch below, so it fits the
  // wchar_t buffer.
  GETTEXTLENGTHEX length_query{GTL_DEFAULT, kUtf16CodePage};
  LRESULT length = 0;
  if (TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length_query), 0, &length) != S_OK || length <= 0) {
    return std::wstring();
  }
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX query = {};
  // cb counts bytes and includes the terminator: for 5 characters the buffer holds 6 and cb is 12.
  // The services then report 5 copied, and the resize below cuts the terminator off.
  query.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
  query.flags = GT_DEFAULT;
  query.codepage = kUtf16CodePage;
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(&text[0]), &copied);
  // A count that is negative or larger than the announced length gives an empty text instead of a
  // wrong size.
  text.resize(static_cast<size_t>(copied > 0 && copied <= length ? copied : 0));
  return text;
}

std::string RichEdit::GetUTF8Text() const {
  std::string utf8;
  TextUtil::WideToUtf8(GetText(), utf8);
  return utf8;
}

void RichEdit::SetUTF8Text(const std::string& text) {
  std::wstring wide;
  TextUtil::Utf8ToWide(text, wide);
  SetText(wide);
}

void RichEdit::SetText(const std::wstring& text) {
  text_ = text;
  if (!initialised_ || !host_) return;
  // The services report a change even for the same text; a handler of 44 that sets the text
  // again would otherwise never end.
  if (GetText() == text) return;
  // The range 0 to -1 selects the whole text, so the replacement below exchanges all of it. Its
  // wparam of 0 keeps the exchange out of the undo list.
  CHARRANGE all{0, -1};
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
  TxSendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()), nullptr);
}

std::wstring RichEdit::GetSelText() const {
  CHARRANGE range{0, 0};
  if (TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr) != S_OK) return std::wstring();
  if (range.cpMax <= range.cpMin) return std::wstring();
  // A selection from 2 to 5 needs 3 characters and a terminator, so the buffer has 4; only a
  // copied count below 4 is accepted.
  std::wstring text(static_cast<size_t>(range.cpMax - range.cpMin) + 1, L'\0');
  LRESULT copied = 0;
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&text[0]), &copied);
  text.resize(static_cast<size_t>(copied > 0 && copied < static_cast<LRESULT>(text.size()) ? copied : 0));
  return text;
}

bool RichEdit::IsTextEmpty() const {
  GETTEXTLENGTHEX query{GTL_DEFAULT, kUtf16CodePage};
  // Stays 0 when there are no services, so such a field counts as empty.
  LRESULT length = 0;
  TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0, &length);
  return length == 0;
}

void RichEdit::ShowCaret(bool show) {
  caret_on_ = show;
  // The old blink is ended first, even when the caret is switched on again: two timers would
  // toggle the same flag, and a moving caret should stay lit for a whole period after each move.
  caret_blink_flag_.Revoke();
  if (show) {
    AnimationTimerManager::Instance().AddTimer(
        caret_blink_flag_.GetOrCreateWeakFlag(),
        [this] {
          caret_on_ = !caret_on_;
          Invalidate();
        },
        kCaretBlinkMs, -1);
  }
  Invalidate();
}

void RichEdit::SetTimer(UINT id, UINT period_ms) {
  // Finds the entry of a running timer or makes a new one; revoking it first keeps the old
  // callback from sending WM_TIMER beside the new one.
  nbase::WeakCallbackFlag& flag = timers_[id];
  flag.Revoke();
  AnimationTimerManager::Instance().AddTimer(
      flag.GetOrCreateWeakFlag(), [this, id] { TxSendMessage(WM_TIMER, id, 0, nullptr); }, period_ms, -1);
}

void RichEdit::KillTimer(UINT id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second.Revoke();
  timers_.erase(found);
}

void RichEdit::SetPromptText(const std::wstring& text) {
  if (text == prompt_text_) return;
  prompt_text_ = text;
  Invalidate();
}

void RichEdit::SetPromptTextId(const std::wstring& id) {
  if (id == prompt_text_id_) return;
  prompt_text_id_ = id;
  Invalidate();
}

std::wstring RichEdit::GetPromptText() const {
  // A text set directly wins over the id. The id is looked up at each call, so the result follows
  // the language table.
  if (prompt_text_.empty() && !prompt_text_id_.empty()) return LanguageTable::Instance().GetString(prompt_text_id_);
  return prompt_text_;
}

void RichEdit::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return;
  ScrollableBox::SetEnabled(enabled);
  SetState(enabled ? kControlStateNormal : kControlStateDisabled);
  // SetTextColor changes only the current colour; the normal and disabled names stay stored for
  // the next switch.
  SetTextColor(enabled ? normal_text_color_ : disabled_text_color_);
}

// Changes only style_, which DoInit hands to the new host and WantsTabKey reads for its decision.
void RichEdit::SetStyleBits(uint32_t bits, bool on) { style_ = on ? (style_ | bits) : (style_ & ~bits); }

void RichEdit::SetRich(bool rich) {
  rich_ = rich;
  if (!host_) return;
  host_->SetBit(CTxtWinHost::kRichText, rich);
  // The first argument names the property that changed and the second its new value, so switching
  // rich text off passes the bit in the first and 0 in the second.
  host_->PropertyBitsChanged(TXTBIT_RICHTEXT, rich ? TXTBIT_RICHTEXT : 0);
}

// The style bit and the flag must stay in step: WantsTabKey tests the bit, while the input
// handlers test read_only_.
void RichEdit::SetReadOnly(bool read_only) {
  SetStyleBits(ES_READONLY, read_only);
  read_only_ = read_only;
}

void RichEdit::SetPassword(bool password) {
  SetStyleBits(ES_PASSWORD, password);
  password_ = password;
}

void RichEdit::SetNumberOnly(bool number_only) {
  SetStyleBits(ES_NUMBER, number_only);
  number_only_ = number_only;
}

void RichEdit::SetFont(const std::wstring& font_id) {
  font_id_ = font_id;
  if (!host_) return;
  const FontRecord* font = GlobalResources::GetFont(font_id);
  host_->SetFont(font ? font->font : nullptr);
}

void RichEdit::SetNormalTextColor(const std::wstring& color) {
  normal_text_color_ = color;
  // While the field is disabled the name is only stored; SetEnabled applies it when the field is
  // enabled again.
  if (IsEnabled()) SetTextColor(color);
}

void RichEdit::SetDisabledTextColor(const std::wstring& color) {
  disabled_text_color_ = color;
  if (!IsEnabled()) SetTextColor(color);
}

AttributeResult RichEdit::SetFocusedImage(const std::wstring& image) {
  AttributeResult result = ReplaceImageRecord(focused_image_, image);
  if (!result.refused()) Invalidate();
  return result;
}

void RichEdit::SetTextPadding(RECT padding) {
  text_padding_ = padding;
  if (GetFixedWidth() == kSizeAuto || GetFixedHeight() == kSizeAuto) {
    ArrangeAncestor();
  } else {
    Invalidate();
  }
}

void RichEdit::SetCaretSize(int width, int height) {
  caret_width_ = width;
  caret_height_ = height;
}

void RichEdit::OnCaretMoved(int x, int y) {
  // Stored even without the focus, since the input method's window is placed from these values.
  caret_x_ = x;
  caret_y_ = y;
  CHARRANGE selection{0, 0};
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection), nullptr);
  // A field without the focus shows no caret, whatever the services report.
  ShowCaret(IsFocused() && selection.cpMin == selection.cpMax);
}

void RichEdit::InvalidateTextRect(const RECT& rect) {
  RECT shown = rect;
  const SIZE scroll = GetScrollOffset();
  // The reverse of the mouse path, which adds the scroll offset: with ancestors scrolled by 30,
  // text at y 100 is repainted at y 70 of the window.
  OffsetRect(&shown, -scroll.cx, -scroll.cy);
  InvalidateWindowRect(shown);
}

}  // namespace ui
