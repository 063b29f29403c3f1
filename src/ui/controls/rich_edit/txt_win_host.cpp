/*
 * Hosts the windowless text services for one rich edit. Init fills in the formats, style and bits
 * before it makes the services, which then read them through the TxGet methods. When a stored
 * value changes, PropertyBitsChanged tells the services, and they ask again. Requests in the other
 * direction reach the control through control_, which DetachControl clears, so the callbacks that
 * use it check it first. Changes of a scroll range can lead to Relayout in the control, which
 * calls SetClientRect here and so reaches the services once more.
 */
#include "ui/controls/rich_edit/txt_win_host.h"

#include "ui/controls/rich_edit/font_char_format.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// {8D33F740-CF58-11CE-A89D-00AA006CADC5}
constexpr IID kIidTextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
// {C5BDD8D0-D26E-11CE-A89E-00AA006CADC5}
constexpr IID kIidTextHost = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// Names the fields of the paragraph format that count; the services ignore the ones whose flag is
// missing.
constexpr DWORD kParaFormatMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
                                  PFM_NUMBERING | PFM_RTLPARA | PFM_OFFSETINDENT;
constexpr LONG kDefaultTabStopTwips = 720;
// The part of the window style that TxGetScrollBars passes on.
constexpr DWORD kScrollBarStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;

static_assert(sizeof(CHARFORMAT2W) == 116, "the text services expect the 116-byte character format");
static_assert(sizeof(PARAFORMAT2) == 188, "the text services expect the 188-byte paragraph format");

using CreateTextServicesFunction = HRESULT(WINAPI*)(IUnknown*, ITextHost*, IUnknown**);

// The library stays loaded for the process: text services made from it may live until exit.
CreateTextServicesFunction TextServicesFactory() {
  // Loaded on the first call only. A failed load is remembered too, so later calls return null
  // without another attempt.
  static HMODULE module = LoadLibraryW(L"msftedit.dll");
  if (!module) return nullptr;
  return reinterpret_cast<CreateTextServicesFunction>(GetProcAddress(module, "CreateTextServices"));
}

int Height(const RECT& rect) { return rect.bottom - rect.top; }
int Width(const RECT& rect) { return rect.right - rect.left; }

// Hides a bar that has a range: range and position 0.
bool DropRange(ScrollBar* bar) {
  if (!bar || bar->GetScrollRange() <= 0) return false;
  bar->SetScrollRange(0);
  return true;
}

}  // namespace

CTxtWinHost::CTxtWinHost(RichEdit* control) : control_(control) {}

CTxtWinHost::~CTxtWinHost() { ReleaseServices(); }

CTxtWinHost* CTxtWinHost::CreateTextHost(RichEdit* control, const CreateRecord* record) {
  // The new host starts with one reference, which passes to the caller. If Init fails, Release
  // gives up that reference and deletes the host.
  auto* host = new CTxtWinHost(control);
  if (host->Init(record)) return host;
  host->Release();
  return nullptr;
}

// The order matters: formats, style, limit and bits must be in place before MakeTextServices,
// because the services may call back into this host while they are being made. The initial text
// comes last, as it needs the services.
bool CTxtWinHost::Init(const CreateRecord* record) {
  control_->InitDefaultCharFormat(char_format_);
  para_format_ = {};
  para_format_.cbSize = sizeof(para_format_);
  para_format_.dwMask = kParaFormatMask;
  para_format_.wAlignment = PFA_LEFT;
  para_format_.cTabCount = 1;
  para_format_.rgxTabs[0] = kDefaultTabStopTwips;

  style_ = ES_MULTILINE;
  SetBit(kRichText, control_->IsRich());
  max_length_ = control_->GetTextLimit();
  if (record) {
    style_ = record->style;
    // Lines wrap unless the style asks for horizontal scrolling.
    if (!(style_ & (ES_AUTOHSCROLL | WS_HSCROLL))) SetBit(kWordWrap, true);
  }
  if (style_ & ES_CENTER) {
    para_format_.wAlignment = PFA_CENTER;
  } else if (style_ & ES_RIGHT) {
    para_format_.wAlignment = PFA_RIGHT;
  }
  SetBit(kInPlaceActive, true);
  // Transparent from the start: Wine's services read the back style when they are made and do
  // not take a later change of it, so text drawn over the field's background would erase it.
  SetBit(kTransparent, true);
  if (!MakeTextServices()) return false;
  if (record && !record->text.empty()) return SUCCEEDED(services_->TxSetText(record->text.c_str()));
  return true;
}

// The factory returns a plain IUnknown. QueryInterface adds a reference of its own for the pointer
// kept in services_, so the first one is released whether the query succeeds or not.
bool CTxtWinHost::MakeTextServices() {
  CreateTextServicesFunction create = TextServicesFactory();
  if (!create) return false;
  IUnknown* unknown = nullptr;
  if (FAILED(create(nullptr, this, &unknown)) || !unknown) return false;
  void* services = nullptr;
  const HRESULT result = unknown->QueryInterface(kIidTextServices, &services);
  unknown->Release();
  if (FAILED(result) || !services) return false;
  services_ = static_cast<ITextServices*>(services);
  return true;
}

void CTxtWinHost::ReleaseServices() {
  // The member is cleared before the services are shut down: a callback during the shutdown then
  // finds no services here, and a second call of this method returns at once.
  ITextServices* services = services_;
  services_ = nullptr;
  if (!services) return;
  services->OnTxInPlaceDeactivate();
  services->Release();
}

void CTxtWinHost::DetachControl() {
  // The services may still call back while they go; with no control every call is inert.
  control_ = nullptr;
  ReleaseServices();
}

HWND CTxtWinHost::Hwnd() const {
  Window* window = control_ ? control_->GetWindow() : nullptr;
  return window ? window->GetHWND() : nullptr;
}

// The paint context belongs to the window and the fallback is shared by all hosts, so a caller
// must not release or delete what it gets.
HDC CTxtWinHost::MeasureDC() const {
  Window* window = control_ ? control_->GetWindow() : nullptr;
  if (window && window->GetPaintDC()) return window->GetPaintDC();
  // Unbound, the services still measure: a memory DC of the screen, kept for the process.
  static HDC screen = CreateCompatibleDC(nullptr);
  return screen;
}

int CTxtWinHost::PixelsPerInch(int axis) const {
  const int ppi = GetDeviceCaps(MeasureDC(), axis);
  return ppi > 0 ? ppi : 96;
}

void CTxtWinHost::SetFont(HFONT font) {
  if (!font) return;
  LOGFONTW logfont = {};
  if (!GetObjectW(font, sizeof(logfont), &logfont)) return;
  // The services are told only after the format is filled in, since they fetch it again through
  // TxGetCharFormat.
  ApplyFontToCharFormat(logfont, PixelsPerInch(LOGPIXELSY), char_format_);
  PropertyBitsChanged(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetClientRect(const RECT& rect) {
  client_rect_ = rect;
  // There are 2540 HIMETRIC units to an inch: 192 pixels at 96 pixels per inch give 5080. Both the
  // rectangle and the extent are stored before the services are notified, because they may read
  // them back during the call.
  extent_.cx = MulDiv(Width(rect), 2540, PixelsPerInch(LOGPIXELSX));
  extent_.cy = MulDiv(Height(rect), 2540, PixelsPerInch(LOGPIXELSY));
  PropertyBitsChanged(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
}

RECT CTxtWinHost::GetControlRect() {
  RECT rect = client_rect_;
  const int align = control_ ? control_->GetVerticalAlign() : 0;
  if (align == 0 || !services_) return rect;
  const SIZEL extent{-1, -1};
  LONG width = Width(client_rect_);
  LONG height = 0;
  // When the services cannot measure, the text stays at the top.
  if (FAILED(services_->TxGetNaturalSize(DVASPECT_CONTENT, MeasureDC(), nullptr, nullptr, TXTNS_FITTOCONTENT, &extent,
                                         &width, &height))) {
    return rect;
  }
  const int free = Height(client_rect_) - height;
  // With a client height of 100 and a text height of 40, 60 pixels are free: alignment 1 moves the
  // rectangle down by 30 to centre the text, any other nonzero value by the full 60 to put it at
  // the bottom.
  OffsetRect(&rect, 0, align == 1 ? free / 2 : free);
  return rect;
}

HRESULT CTxtWinHost::PropertyBitsChanged(DWORD mask, DWORD bits) {
  return services_ ? services_->OnTxPropertyBitsChange(mask, bits) : S_FALSE;
}

// The caller owns the reference added here. An unknown interface sets the output to null and
// leaves the count alone.
HRESULT CTxtWinHost::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidTextHost)) {
    AddRef();
    *object = static_cast<ITextHost*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() { return ++ref_count_; }

ULONG CTxtWinHost::Release() {
  // The count is kept from dropping below 0, where the unsigned value would wrap to a huge number.
  if (ref_count_ > 0) --ref_count_;
  // The services may release the host while the destructor releases them: one deletion only.
  if (ref_count_ > 0 || destroying_) return ref_count_;
  destroying_ = true;
  delete this;
  return 0;
}

HDC CTxtWinHost::TxGetDC() { return MeasureDC(); }

// TxGetDC lends a context that its owner keeps, so nothing is given back.
INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

// Nothing to do: a bar's visibility follows from its range, which arrives through
// TxSetScrollRange.
WINBOOL CTxtWinHost::TxShowScrollBar(INT, WINBOOL) { return TRUE; }

WINBOOL CTxtWinHost::TxEnableScrollBar(INT bars, INT arrows) {
  if (!control_) return TRUE;
  // Disabling both arrows is the services' way of saying there is nothing to scroll, so the bar
  // loses its range and thereby its room in the layout.
  if (arrows == ESB_DISABLE_BOTH) {
    if (bars == SB_VERT || bars == SB_BOTH) DropRange(control_->GetVerticalScrollBar());
    if (bars == SB_HORZ || bars == SB_BOTH) DropRange(control_->GetHorizontalScrollBar());
  }
  control_->Relayout();
  return TRUE;
}

// Turns the services' limits, which span the whole text, into the distance the view can travel.
// With limits 0 to 500 and a client height of 200, the range is 300. The subtraction is done in 64
// bits so that extreme limits cannot overflow.
WINBOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG min_pos, INT max_pos, WINBOOL) {
  if (!control_) return TRUE;
  ScrollBar* scroll_bar = nullptr;
  int64_t range = 0;
  if (bar == SB_VERT) {
    scroll_bar = control_->GetVerticalScrollBar();
    range = static_cast<int64_t>(max_pos) - min_pos - Height(client_rect_);
  } else if (bar == SB_HORZ) {
    scroll_bar = control_->GetHorizontalScrollBar();
    range = static_cast<int64_t>(max_pos) - min_pos - Width(client_rect_);
  }
  if (!scroll_bar) return TRUE;
  // The text fits: the bar goes, and the layout runs again only if it was there before.
  if (range < 1) {
    if (DropRange(scroll_bar)) control_->Relayout();
    return TRUE;
  }
  const bool had_range = scroll_bar->GetScrollRange() > 0;
  scroll_bar->SetScrollRange(range);
  // Only a bar that appears changes the room for the text. When a range just grows or shrinks, the
  // bar updates its own thumb and no layout is needed.
  if (!had_range) control_->Relayout();
  return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT bar, INT pos, WINBOOL) {
  if (!control_) return TRUE;
  ScrollBar* scroll_bar = bar == SB_VERT   ? control_->GetVerticalScrollBar()
                          : bar == SB_HORZ ? control_->GetHorizontalScrollBar()
                                           : nullptr;
  // The services have scrolled already: only the bar follows.
  if (scroll_bar && scroll_bar->GetScrollPos() != pos) scroll_bar->SetScrollPos(pos);
  return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT rect, WINBOOL) {
  // No rectangle means the whole text area.
  if (control_) control_->InvalidateTextRect(rect ? *rect : client_rect_);
}

void CTxtWinHost::TxViewChange(WINBOOL) {}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP, INT width, INT height) {
  if (control_) control_->SetCaretSize(width, height);
  return TRUE;
}

// The control draws the caret itself in PaintChildren, so there is nothing to show or hide here.
WINBOOL CTxtWinHost::TxShowCaret(WINBOOL) { return TRUE; }

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
  if (control_) control_->OnCaretMoved(x, y);
  return TRUE;
}

WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
  // The services learn that no timer was started, since nobody would deliver its ticks.
  if (!control_) return FALSE;
  SetBit(kTimerSet, true);
  control_->SetTimer(id, timeout);
  return TRUE;
}

void CTxtWinHost::TxKillTimer(UINT id) {
  if (control_) control_->KillTimer(id);
  SetBit(kTimerSet, false);
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(WINBOOL capture) {
  Window* window = control_ ? control_->GetWindow() : nullptr;
  if (!window) return;
  if (capture) {
    window->TakeCapture();
  } else {
    window->DropCapture();
  }
  // Recorded only when there was a window to take or drop the capture.
  SetBit(kCaptured, capture != FALSE);
}

void CTxtWinHost::TxSetFocus() {
  if (control_) control_->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL) { ::SetCursor(cursor); }

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT point) { return ScreenToClient(Hwnd(), point); }

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT point) { return ClientToScreen(Hwnd(), point); }

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

// Answers with the aligned rectangle, so the services place text, caret and hits where Paint
// draws.
HRESULT CTxtWinHost::TxGetClientRect(LPRECT rect) {
  *rect = GetControlRect();
  return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT inset) {
  *inset = RECT{0, 0, 0, 0};
  return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
  *format = reinterpret_cast<const CHARFORMATW*>(&char_format_);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
  *format = reinterpret_cast<const PARAFORMAT*>(&para_format_);
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) { return GetSysColor(index); }

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
  *style = HasBit(kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
  *length = static_cast<DWORD>(max_length_);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars) {
  *bars = style_ & kScrollBarStyles;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* character) {
  *character = password_char_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* position) {
  *position = accelerator_pos_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL extent) {
  *extent = extent_;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

// Builds the answer from the style and the host's bits on each call, so a change of either is seen
// at the next question. The mask limits the answer to the bits asked for.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
  DWORD result = 0;
  if (HasBit(kRichText)) result |= TXTBIT_RICHTEXT;
  if (style_ & ES_MULTILINE) result |= TXTBIT_MULTILINE;
  if (style_ & ES_READONLY) result |= TXTBIT_READONLY;
  if (style_ & ES_PASSWORD) result |= TXTBIT_USEPASSWORD;
  // The sense is reversed: the style bit says that the selection stays visible, the property bit
  // that it is hidden without focus.
  if (!(style_ & ES_NOHIDESEL)) result |= TXTBIT_HIDESELECTION;
  if (HasBit(kSaveSelection)) result |= TXTBIT_SAVESELECTION;
  if (HasBit(kAutoWordSelection)) result |= TXTBIT_AUTOWORDSEL;
  if (HasBit(kWordWrap)) result |= TXTBIT_WORDWRAP;
  if (HasBit(kAllowBeep)) result |= TXTBIT_ALLOWBEEP;
  *bits = result & mask;
  return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
  if (code == EN_REQUESTRESIZE && data) {
    const RECT& requested = static_cast<const REQRESIZE*>(data)->rc;
    RECT rect = GetControlRect();
    rect.right = rect.left + requested.right;
    rect.bottom = rect.top + requested.bottom;
    SetClientRect(rect);
  }
  // The control hears of a resize request after the client rectangle has been changed, so it
  // already sees the new size.
  if (control_) control_->OnTxNotify(code, data);
  return S_OK;
}

// No input context is handed out, which leaves nothing to release below.
HIMC CTxtWinHost::TxImmGetContext() { return nullptr; }

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
  *width = sel_bar_width_;
  return S_OK;
}

}  // namespace ui
