#pragma once

#include "ui/controls/rich_edit/text_services.h"

#include <cstdint>
#include <map>
#include <string>

#include "runtime/weak_callback.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/window/tab_key_receiver.h"

namespace ui {

class AttributeTable;
class CTxtWinHost;

// The framework's text input ("RichEdit"): a scrolling box whose content is text edited and
// drawn by the windowless rich-edit text services through its host (CTxtWinHost). It turns
// framework events into the services' messages, blinks its own caret, draws a prompt and a
// focused image, maps its scroll bars onto the services' scrolling, keeps number-only fields to
// digits (typed or pasted), and raises text change (44), return (45) and tab (46). Without text
// services it is an inert box. UI thread only.
class RichEdit : public ScrollableBox, public TabKeyReceiver {
 public:
  RichEdit();
  ~RichEdit() override;

  // Colour name of the text; stored in the services' default format at once.
  virtual void SetTextColor(const std::wstring& color);
  virtual std::string GetUTF8Text() const;
  virtual void SetUTF8Text(const std::string& text);
  // The text services' answer; S_FALSE (result untouched) without them.
  virtual HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) const;
  // A notification of the text services (EN_xxx) as the host passes it on.
  virtual void OnTxNotify(DWORD code, void* data);
  // Raises text change (44) in a window; not again while its handlers run.
  virtual bool OnTextChanged();

  // The whole text (empty without text services).
  std::wstring GetText() const;
  // Stored; once initialised it replaces the text, unless the text is already this one.
  void SetText(const std::wstring& text);
  std::wstring GetSelText() const;
  // The blinking caret on (restarting its blink) or off.
  void ShowCaret(bool show);
  // A text-services timer by id; a new one of the same id replaces the old.
  void SetTimer(UINT id, UINT period_ms);
  void KillTimer(UINT id);
  void SetPromptText(const std::wstring& text);
  void SetPromptTextId(const std::wstring& id);
  // The prompt text, or the language text of the prompt id.
  std::wstring GetPromptText() const;
  // The default character format from the font and the text colour (the host's at creation).
  void InitDefaultCharFormat(CHARFORMAT2W& format) const;

  // Box and control overrides.
  void DoInit() override;
  SIZE EstimateSize(SIZE available) override;
  void SetPos(RECT rect) override;
  void SetEnabled(bool enabled) override;
  bool IsAllowTabStop() const override { return IsEnabled(); }
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(IRenderContext* render, const RECT& paint_rect) override;
  void PaintChildren(IRenderContext* render, const RECT& paint_rect) override;
  void ClearImageCache() override;
  void SetScrollPos(SIZE pos) override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  // TabKeyReceiver: a Tab goes into the text of a multi-line field that can be edited; a
  // single-line or read-only field gives it to the window, which moves the focus on (the Tab
  // key would otherwise never leave it).
  bool WantsTabKey() const override { return want_tab_ && (style_ & ES_MULTILINE) && !(style_ & ES_READONLY); }

  // Settings (attributes set them from markup).
  uint32_t GetStyle() const { return style_; }
  void SetStyleBits(uint32_t bits, bool on);
  bool IsRich() const { return rich_; }
  void SetRich(bool rich);
  bool IsReadOnly() const { return read_only_; }
  bool IsNumberOnly() const { return number_only_; }
  bool IsPassword() const { return password_; }
  bool IsWantReturnMsg() const { return want_return_msg_; }
  bool IsReturnMsgWantCtrl() const { return return_msg_want_ctrl_; }
  void SetWantTab(bool want) { want_tab_ = want; }
  void SetWantReturnMsg(bool want) { want_return_msg_ = want; }
  void SetReturnMsgWantCtrl(bool want) { return_msg_want_ctrl_ = want; }
  void SetReadOnly(bool read_only);
  void SetPassword(bool password);
  void SetNumberOnly(bool number_only);
  int GetVerticalAlign() const { return vertical_align_; }
  void SetVerticalAlign(int align) { vertical_align_ = align; }
  int GetLineSpacing() const { return line_spacing_; }
  void SetLineSpacing(int twips) { line_spacing_ = twips; }
  int GetTextLimit() const { return text_limit_; }
  RECT GetTextPadding() const { return text_padding_; }
  // Device pixels; arranges when the size follows the content, repaints otherwise.
  void SetTextPadding(RECT padding);
  const std::wstring& GetFont() const { return font_id_; }
  void SetFont(const std::wstring& font_id);
  const std::wstring& GetNormalTextColor() const { return normal_text_color_; }
  void SetNormalTextColor(const std::wstring& color);
  const std::wstring& GetDisabledTextColor() const { return disabled_text_color_; }
  void SetDisabledTextColor(const std::wstring& color);
  const std::wstring& GetCurrentTextColor() const { return current_text_color_; }
  void SetCaretColor(const std::wstring& color) { caret_color_ = color; }
  void SetPromptColor(const std::wstring& color) { prompt_color_ = color; }
  AttributeResult SetFocusedImage(const std::wstring& image);

  // State the host and the tests read.
  CTxtWinHost* GetHost() const { return host_; }
  bool IsInitialised() const { return initialised_; }
  bool IsCaretOn() const { return caret_on_; }
  POINT GetCaretPos() const { return POINT{caret_x_, caret_y_}; }
  SIZE GetCaretSize() const { return SIZE{caret_width_, caret_height_}; }
  bool IsVScrollBarFixing() const { return vscroll_bar_fixing_; }
  size_t GetTimerCount() const { return timers_.size(); }

  // Requests of the text services, through the host.
  void SetCaretSize(int width, int height);
  // The caret blinks while the selection is empty and is off otherwise.
  void OnCaretMoved(int x, int y);
  // Invalidates a window rectangle (moved by the scrolled ancestors) without erasing.
  void InvalidateTextRect(const RECT& rect);
  // Lays the control out again at its rectangle.
  void Relayout();

 protected:
  void HandleEvent(EventArgs& event) override;
  void PaintStatusImage(IRenderContext* render) override;

  // Return, a filtered paste in number mode, then the key to the text services.
  virtual void OnKeyDown(EventArgs& event);

 private:
  static const AttributeTable& RichEditAttributes();
  // The rectangle inside the padding and beside the bars that have a range.
  RECT InnerRect() const;
  // The natural height of the text for a width; -1 when the services cannot say.
  int NaturalHeight(int width) const;
  // Whether the services' text is empty.
  bool IsTextEmpty() const;
  // The mouse message of a mouse event at its point plus the ancestors' scroll.
  void SendMouseMessage(UINT message, const EventArgs& event);
  void OnSetFocus();
  void OnKillFocus();
  void OnChar(EventArgs& event);
  void OnSetCursor(EventArgs& event);
  void OnImeStartComposition();
  // Raises an event on the control itself with the window's last mouse point.
  void RaiseEvent(EventType type);
  // Number mode: a paste of the clipboard's text becomes its digits, inserted with
  // EM_REPLACESEL; the clipboard is left as it was. True when the key was a paste.
  bool FilterNumberPaste(WPARAM key);
  // The selected link's text to the handlers (event LinkClick).
  void OnLinkClicked(const void* link);
  // In-place activation, the host's bit following the services' answer.
  void ActivateInPlace();
  // A scroll message with the position (clamped to 16 bits) in its high word.
  void SendScroll(UINT message, WORD request, int64_t pos);
  // One axis of SetScrollPos; returns whether the bar moved.
  bool MoveBar(ScrollBar* bar, int64_t pos);

  CTxtWinHost* host_ = nullptr;
  bool vscroll_bar_fixing_ = false;
  bool want_tab_ = true;
  bool want_return_msg_ = false;
  bool return_msg_want_ctrl_ = false;
  bool rich_ = false;
  bool read_only_ = false;
  bool password_ = false;
  bool number_only_ = false;
  bool initialised_ = false;
  const bool deselect_read_only_on_kill_focus_ = true;
  bool caret_on_ = false;
  bool composing_ = false;
  bool in_text_change_ = false;
  bool in_layout_ = false;
  int caret_x_ = 0;
  int caret_y_ = 0;
  int caret_width_ = 0;
  int caret_height_ = 0;
  std::wstring font_id_;
  int text_limit_ = 32767;
  uint32_t style_ = ES_MULTILINE;
  int vertical_align_ = 0;
  std::wstring current_text_color_;
  std::wstring normal_text_color_;
  std::wstring disabled_text_color_;
  std::wstring prompt_color_;
  std::wstring caret_color_;
  std::wstring text_;
  std::wstring prompt_text_;
  std::wstring prompt_text_id_;
  nbase::WeakCallbackFlag caret_blink_flag_;
  int line_spacing_ = -1;
  RECT text_padding_ = {0, 0, 0, 0};
  std::map<UINT, nbase::WeakCallbackFlag> timers_;
  ImageDrawAttributes focused_image_;
};

}  // namespace ui
