#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/weak_callback.h"
#include "ui/core/animation/control_animations.h"
#include "ui/core/attribute/attribute_result.h"
#include "ui/core/control/place_holder.h"
#include "ui/core/event/event_args.h"
#include "ui/core/event/event_handler_list.h"
#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/image/state_colors.h"
#include "ui/core/image/state_images.h"

namespace ui {

class AttributeTable;
class Control;

// Visits one control of a search; returns the control to stop the search with it, or null.
using FindControlCallback = std::function<Control*(Control* control, void* data)>;

// Flags of FindControl.
enum FindControlFlags : UINT {
  kFindVisible = 0x00000001,  // only visible controls
  kFindEnabled = 0x00000002,  // only enabled controls
  kFindHitTest = 0x00000004,  // data points to a POINT that must lie in the control
  kFindTopFirst = 0x00000008,  // children from the last to the first
  kFindMeFirst = 0x80000000,   // a box before its children
};

// Cursor types.
enum CursorType { kCursorArrow = 0, kCursorHand = 1, kCursorIbeam = 2 };

// An object a control owns for its application (deleted with it or when replaced).
class UserDataBase {
 public:
  virtual ~UserDataBase() = default;
};

// The base of every visible element: appearance, interaction flags and state, tooltip, event
// handlers, animations and an optional cache surface. Configured from markup only through
// SetAttribute, SetClass and ApplyAttributeList. UI thread only.
class Control : public PlaceHolder {
 public:
  Control();
  ~Control() override;

  // Tree, size and place (PlaceHolder overrides).
  SIZE EstimateSize(SIZE available) override;
  RECT GetPos(bool contain_shadow = true) const override;
  void SetPos(RECT rect) override;

  // Appearance records.
  virtual ImageDrawAttributes* GetBkImage();
  virtual int GetCursorType() const { return cursor_type_; }

  // Tooltip.
  virtual std::wstring GetToolTipText() const;
  virtual std::string GetToolTipTextUtf8() const;
  // "<n>" becomes a line break.
  virtual void SetToolTipText(const std::wstring& text);
  virtual void SetToolTipTextUtf8(const std::string& text);
  virtual void SetToolTipTextId(const std::wstring& id);
  virtual void SetToolTipTextIdUtf8(const std::string& id);
  virtual void SetToolTipWidth(int width);
  virtual int GetToolTipWidth() const { return tooltip_width_; }

  virtual bool IsContextMenuUsed() const { return context_menu_used_; }
  virtual void SetContextMenuUsed(bool used) { context_menu_used_ = used; }

  // Application data.
  virtual std::wstring GetDataId() const { return data_id_; }
  virtual std::string GetDataIdUtf8() const;
  virtual void SetDataId(const std::wstring& id) { data_id_ = id; }
  virtual void SetDataIdUtf8(const std::string& id);
  virtual UserDataBase* GetUserData() const { return user_data_.get(); }
  virtual void SetUserData(std::unique_ptr<UserDataBase> data) { user_data_ = std::move(data); }

  // Visibility and enablement.
  // Shows or hides with the appear or disappear animations.
  virtual void SetFadeVisible(bool visible);
  // Visibility imposed by an ancestor; never arranges.
  virtual void SetInternVisible(bool visible);
  virtual void SetVisible(bool visible);
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  virtual bool IsMouseEnabled() const { return mouse_enabled_; }
  virtual void SetMouseEnabled(bool enabled) { mouse_enabled_ = enabled; }
  virtual bool IsKeyboardEnabled() const { return keyboard_enabled_; }
  virtual void SetKeyboardEnabled(bool enabled) { keyboard_enabled_ = enabled; }
  virtual bool IsFocused() const { return focused_; }
  // Asks the window for the keyboard focus (nothing with no-focus set).
  virtual void SetFocus();
  // Whether tab navigation stops here. A plain control, box or label takes no keys and does
  // nothing a player could ask of it, so the Tab key passes over it; every control that acts on
  // keys says yes (buttons, check boxes, options and list items, the combo, the slider, the
  // edit) while it is enabled.
  virtual bool IsAllowTabStop() const { return false; }
  virtual bool IsMouseFocused() const { return mouse_focused_; }
  virtual void SetMouseFocused(bool focused) { mouse_focused_ = focused; }
  virtual bool IsActivatable() const { return IsVisible() && IsEnabled(); }
  // The button sends its click here; the combo opens its list.
  virtual void Activate() {}
  virtual void Deactivate() {}

  // Search and hit test: the control itself when the flags allow it and the callback agrees.
  // Boxes add their children; scroll_pos is added to a hit-test point for them.
  virtual Control* FindControl(const FindControlCallback& callback, void* data, UINT flags,
                               POINT scroll_pos = POINT{0, 0});

  virtual RECT GetMargin() const { return margin_; }
  virtual void SetMargin(RECT margin, bool need_dpi_scale);
  // The text size of text controls, which may set the re-estimate flag again; 0, 0 here.
  virtual SIZE EstimateText(SIZE available, bool* re_estimate);
  // Whether the point (plus the scroll offset) lies in the position.
  virtual bool IsPointIn(POINT point) const;

  // Events: code handlers, then markup handlers, then the built-in reaction and bubbling.
  virtual void DispatchEvent(EventArgs& event);
  virtual bool HasHotState();

  // Markup attributes; the result says whether the name is known and the value applied.
  virtual AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value);

  // Painting: the entry point of parents and windows, and the fixed sequence of Paint.
  virtual void AlphaPaint(IRenderContext* render, const RECT& paint_rect);
  virtual void Paint(IRenderContext* render, const RECT& paint_rect);
  virtual void PaintChildren(IRenderContext* render, const RECT& paint_rect);
  virtual void AttachCachedBkImage();
  virtual void ReleaseBkImage();
  virtual void ClearImageCache();

  // Markup configuration.
  // Applies each class's attribute list: the global class table first, the window's otherwise.
  void SetClass(const std::wstring& classes);
  // Applies name="value" pairs separated by one blank; stops at the first malformed pair.
  void ApplyAttributeList(const std::wstring& list);
  // The attribute table of this class (subclasses return their own, which extends this one).
  virtual const AttributeTable& GetAttributeTable() const;

  // Events.
  // Sends an event about this control to its own DispatchEvent. A point of (0, 0) stands for
  // none: the window's last mouse position is used.
  void SendEvent(EventType type, int64_t wparam = 0, int64_t lparam = 0, wchar_t key_char = 0,
                 POINT mouse_point = POINT{0, 0}, float pressure = 0.0f);
  void SendEvent(EventArgs& event) { DispatchEvent(event); }
  // Handlers of program code.
  void AttachEvent(EventType type, const EventCallback& callback);
  // Handlers of markup Event elements.
  void AttachMarkupEvent(EventType type, const EventCallback& callback);
  // Handlers called when the background animation stops after its play count (key 1).
  void AttachAnimationEndEvent(int key, const EventCallback& callback);
  // Shortcuts of the common code handlers.
  void AttachAllEvents(const EventCallback& callback) { AttachEvent(EventType::All, callback); }
  void AttachMouseEnter(const EventCallback& callback) { AttachEvent(EventType::MouseEnter, callback); }
  void AttachMouseLeave(const EventCallback& callback) { AttachEvent(EventType::MouseLeave, callback); }
  void AttachButtonDown(const EventCallback& callback) { AttachEvent(EventType::ButtonDown, callback); }
  void AttachButtonUp(const EventCallback& callback) { AttachEvent(EventType::ButtonUp, callback); }
  void AttachSetFocus(const EventCallback& callback) { AttachEvent(EventType::SetFocus, callback); }
  void AttachKillFocus(const EventCallback& callback) { AttachEvent(EventType::KillFocus, callback); }
  void AttachMenu(const EventCallback& callback) { AttachEvent(EventType::Menu, callback); }
  void AttachResize(const EventCallback& callback) { AttachEvent(EventType::PosChanged, callback); }

  // Appearance.
  const std::wstring& GetBkColor() const { return bk_color_; }
  void SetBkColor(const std::wstring& color);
  const std::wstring& GetStateColor(int state) const { return state_colors_.GetStateColor(state); }
  // Setting the hot colour turns the hot fade on.
  void SetStateColor(int state, const std::wstring& color);
  const std::wstring& GetBkImageString() const { return bk_image_.image_string; }
  // Refused image strings (a malformed number) change nothing.
  AttributeResult SetBkImage(const std::wstring& image_string);
  const std::wstring& GetStateImage(int kind, int state) const { return images_.GetImageString(kind, state); }
  AttributeResult SetStateImage(int kind, int state, const std::wstring& image_string);
  const std::wstring& GetBorderColor() const { return border_color_; }
  void SetBorderColor(const std::wstring& color);
  int GetBorderSize() const { return border_size_; }
  void SetBorderSize(int size);
  RECT GetBorderSizes() const { return border_sizes_; }
  void SetBorderSizes(RECT sizes);
  SIZE GetBorderRound() const { return border_round_; }
  void SetBorderRound(SIZE round);
  int GetAlpha() const { return alpha_; }
  void SetAlpha(int alpha);
  int GetHotAlpha() const { return hot_alpha_; }
  void SetHotAlpha(int alpha);
  POINT GetRenderOffset() const { return render_offset_; }
  void SetRenderOffset(POINT offset);
  void SetRenderOffsetX(int x);
  void SetRenderOffsetY(int y);
  bool IsBkImageAdaptLanguage() const { return adapt_bk_image_language_; }
  void SetBkImageAdaptLanguage(bool adapt) { adapt_bk_image_language_ = adapt; }
  void SetCursorType(int type) { cursor_type_ = type; }
  const RECT& GetPaintRect() const { return paint_rect_; }
  // Whether the control's own background paints every pixel of its position opaque (rounded
  // corners aside): an opaque colour, or an opaque still image over the whole position. What
  // lies beneath it then never shows.
  bool CoversPosition();

  // State.
  int GetState() const { return state_; }
  // Sets the state as the markup "state" does (hot alpha follows normal and hot).
  void SetState(int state);
  bool IsNoFocus() const { return no_focus_; }
  void SetNoFocus() { no_focus_ = true; }
  bool IsClipToPos() const { return clip_to_pos_; }
  void SetClipToPos(bool clip) { clip_to_pos_ = clip; }
  bool IsReceivePointer() const { return receive_pointer_; }
  void SetReceivePointer(bool receive) { receive_pointer_ = receive; }
  bool IsReleaseOnFocusLoss() const { return release_on_focus_loss_; }
  void SetReleaseOnFocusLoss(bool release) { release_on_focus_loss_ = release; }
  bool IsPlayBkAnimation() const { return play_bk_animation_; }
  const std::wstring& GetToolTipTextId() const { return tooltip_text_id_; }

  // Distribution channels: a control whose list does not name the program's channel disappears.
  const std::wstring& GetChannel() const { return channel_; }
  void SetChannel(const std::wstring& channel);

  ControlAnimations& GetAnimationManager() { return animations_; }
  StateImageSet& GetStateImageSet() { return images_; }
  ImageDrawAttributes& GetBkImageRecord() { return bk_image_; }
  // The off-screen surface of a cached control, made by the render factory on first use; null
  // without a render factory.
  IRenderContext* GetCacheRenderContext();
  // Draws an image record into the paint rectangle (loading its image on first use). A
  // non-empty modifier is an image string that overrides attributes for this draw only; a fade
  // of -1 keeps the record's own. False when nothing was drawn (no name, no image).
  bool DrawImage(IRenderContext* render, ImageDrawAttributes& image,
                 const std::wstring& modifier = std::wstring(), int fade = -1);
  // The file a record's image is loaded from (the language variant of the background when
  // asked).
  std::wstring ImagePathOf(const ImageDrawAttributes& image) const;
  // The records naming an image that the next paint draws: the background, and the state
  // images of the current state and of the normal one it falls back to. Subclasses add theirs.
  virtual void CollectPaintImages(std::vector<ImageDrawAttributes*>& records);

 protected:
  // The built-in reaction to an event (after the handlers let it through) and the bubbling.
  virtual void HandleEvent(EventArgs& event);
  // State changes of the built-in reaction; each returns whether it acted.
  virtual bool MouseEnter(EventArgs& event);
  virtual bool MouseLeave(EventArgs& event);
  virtual bool ButtonDown(EventArgs& event);
  virtual bool ButtonUp(EventArgs& event);
  // The steps of Paint, in order.
  virtual void PaintBkColor(IRenderContext* render);
  virtual void PaintBkImage(IRenderContext* render);
  virtual void PaintStatusColor(IRenderContext* render);
  virtual void PaintStatusImage(IRenderContext* render);
  virtual void PaintText(IRenderContext* render);
  virtual void PaintBorder(IRenderContext* render);
  // After the children: the focus mark of the control the keyboard has reached.
  void PaintKeyboardFocus(IRenderContext* render);

  // Stops the frame animation of an animated background image (hiding, a new image).
  void StopBkAnimation();
  // For CollectPaintImages: the records of one kind of state images that the current state
  // draws.
  void CollectStateImages(int kind, std::vector<ImageDrawAttributes*>& records);
  // Whether the background image is decoded with more than one frame.
  bool IsBkImageAnimated() const;
  // The scaled size of the record's image, loading it when needed; false without an image.
  bool GetImageSize(ImageDrawAttributes& image, SIZE& size);
  // Loads the record's image when it holds none (with the language variant of the background
  // when asked); a record whose image cannot be had is reset, so it is not tried again.
  bool LoadImage(ImageDrawAttributes& image);
  // One step of the background's frame animation: starts it, or shows the next frame.
  void PlayBkAnimation();
  // Ends the frame animation on its last frame and tells the animation-end handlers.
  void StopBkAnimationAtEnd();
  // Repaints the cache surface (sized to the position) when it is dirty; the children too when
  // asked. False when there is no surface to blend from.
  bool PaintIntoCache(const RECT& paint_rect, bool with_children);
  // Hands the event to the parent's DispatchEvent (the sender stays).
  void Bubble(EventArgs& event);
  bool IsSelfOrAncestorOf(const Control* control) const;
  // Hover moves the state from one to the other and plays the hot fade (forward or back).
  bool MoveHotState(int from, int to, void (AnimationPlayerBase::*play_fade)());

  EventMap markup_handlers_;
  EventMap code_handlers_;
  std::map<int, EventHandlerList> animation_end_handlers_;
  std::unique_ptr<UserDataBase> user_data_;
  bool context_menu_used_ = false;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool keyboard_enabled_ = true;
  bool focused_ = false;
  bool mouse_focused_ = false;
  bool pos_event_guard_ = false;
  bool no_focus_ = false;
  bool clip_to_pos_ = true;
  bool play_bk_animation_ = true;
  bool receive_pointer_ = true;
  bool release_on_focus_loss_ = false;
  bool adapt_bk_image_language_ = false;
  int border_size_ = 0;
  int tooltip_width_ = 300;
  int alpha_ = 255;
  int hot_alpha_ = 0;
  SIZE estimated_size_ = {0, 0};
  POINT render_offset_ = {0, 0};
  SIZE border_round_ = {0, 0};
  RECT margin_ = {0, 0, 0, 0};
  RECT paint_rect_ = {0, 0, 0, 0};
  RECT border_sizes_ = {0, 0, 0, 0};
  int cursor_type_ = kCursorArrow;
  int state_ = kControlStateNormal;
  std::wstring tooltip_text_;
  std::wstring tooltip_text_id_;
  std::wstring data_id_;
  std::wstring bk_color_;
  StateColors state_colors_;
  ImageDrawAttributes bk_image_;
  StateImageSet images_;
  std::wstring border_color_;
  nbase::WeakCallbackFlag bk_animation_flag_;
  ControlAnimations animations_;
  nbase::WeakCallbackFlag image_work_flag_;
  std::wstring channel_ = L"AppStore";
};

}  // namespace ui
