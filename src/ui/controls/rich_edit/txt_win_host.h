#pragma once

#include "ui/controls/rich_edit/text_services.h"

#include <cstdint>
#include <string>

namespace ui {

class RichEdit;

// The host of the windowless rich-edit text services (msftedit.dll) for one RichEdit: answers
// their questions about the surroundings (device context, rectangles, formats, property bits)
// and turns their requests (invalidation, caret, timers, capture, scroll bars, cursor,
// notifications) into operations of the control and its window. Reference counted; the control
// holds one reference and detaches itself before it goes, so the host never reaches a dead
// control. UI thread only.
class CTxtWinHost : public ITextHost {
 public:
  // What the control hands over at creation.
  struct CreateRecord {
    uint32_t style = ES_MULTILINE;
    std::wstring text;
  };

  // Property bits of the host (not the text services' TXTBIT values).
  enum Bit : uint32_t {
    kAutoWordSelection = 1u << 0,
    kWordWrap = 1u << 1,
    kAllowBeep = 1u << 2,
    kRichText = 1u << 3,
    kSaveSelection = 1u << 4,
    kInPlaceActive = 1u << 5,
    kTransparent = 1u << 6,
    kTimerSet = 1u << 7,
    kCaptured = 1u << 8,
  };

  // A host for the control with the text services made (msftedit.dll loaded at run time); null
  // when the library, its entry point or the interface is missing, or the text cannot be set.
  static CTxtWinHost* CreateTextHost(RichEdit* control, const CreateRecord* record);

  // The control is going: the text services are shut down and nothing reaches it any more.
  void DetachControl();
  ITextServices* GetTextServices() const { return services_; }

  // A null font changes nothing; effects of the font are added to those already set.
  void SetFont(HFONT font);
  // The text area in window client coordinates, and its extent in HIMETRIC.
  void SetClientRect(const RECT& rect);
  const RECT& GetClientRect() const { return client_rect_; }
  // The text rectangle after vertical alignment (the client rectangle when the text's height
  // cannot be had).
  RECT GetControlRect();

  uint32_t GetStyle() const { return style_; }
  bool HasBit(Bit bit) const { return (bits_ & bit) != 0; }
  void SetBit(Bit bit, bool on) { bits_ = on ? (bits_ | bit) : (bits_ & ~static_cast<uint32_t>(bit)); }
  CHARFORMAT2W& CharFormat() { return char_format_; }
  PARAFORMAT2& ParaFormat() { return para_format_; }
  // Tells the text services that property bits changed; S_FALSE without them.
  HRESULT PropertyBitsChanged(DWORD mask, DWORD bits);

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ITextHost, in the interface's order.
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC dc) override;
  WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
  WINBOOL TxEnableScrollBar(INT bars, INT arrows) override;
  WINBOOL TxSetScrollRange(INT bar, LONG min_pos, INT max_pos, WINBOOL redraw) override;
  WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
  void TxInvalidateRect(LPCRECT rect, WINBOOL mode) override;
  void TxViewChange(WINBOOL update) override;
  WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
  WINBOOL TxShowCaret(WINBOOL show) override;
  WINBOOL TxSetCaretPos(INT x, INT y) override;
  WINBOOL TxSetTimer(UINT id, UINT timeout) override;
  void TxKillTimer(UINT id) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update_region, LPRECT update,
                        UINT flags) override;
  void TxSetCapture(WINBOOL capture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
  WINBOOL TxScreenToClient(LPPOINT point) override;
  WINBOOL TxClientToScreen(LPPOINT point) override;
  HRESULT TxActivate(LONG* old_state) override;
  HRESULT TxDeactivate(LONG new_state) override;
  HRESULT TxGetClientRect(LPRECT rect) override;
  HRESULT TxGetViewInset(LPRECT inset) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
  COLORREF TxGetSysColor(int index) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
  HRESULT TxGetMaxLength(DWORD* length) override;
  HRESULT TxGetScrollBars(DWORD* bars) override;
  HRESULT TxGetPasswordChar(TCHAR* character) override;
  HRESULT TxGetAcceleratorPos(LONG* position) override;
  HRESULT TxGetExtent(LPSIZEL extent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
  HRESULT TxNotify(DWORD code, void* data) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC context) override;
  HRESULT TxGetSelectionBarWidth(LONG* width) override;

 private:
  explicit CTxtWinHost(RichEdit* control);
  ~CTxtWinHost();
  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  bool Init(const CreateRecord* record);
  bool MakeTextServices();
  // Shuts the text services down and drops them; safe to call again.
  void ReleaseServices();
  HWND Hwnd() const;
  // The window's device context, or the screen's when the control has none.
  HDC MeasureDC() const;
  // Pixels per inch of the window's device context (96 when it reports 0).
  int PixelsPerInch(int axis) const;

  RichEdit* control_ = nullptr;
  ULONG ref_count_ = 1;
  bool destroying_ = false;
  ITextServices* services_ = nullptr;
  uint32_t style_ = ES_MULTILINE;
  uint32_t bits_ = 0;
  LONG sel_bar_width_ = 0;
  LONG max_length_ = 32767;
  RECT client_rect_ = {0, 0, 0, 0};
  SIZEL extent_ = {0, 0};
  CHARFORMAT2W char_format_ = {};
  PARAFORMAT2 para_format_ = {};
  LONG accelerator_pos_ = -1;
  wchar_t password_char_ = 0;
};

}  // namespace ui
