#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/box/layout.h"
#include "ui/core/control/control.h"

namespace ui {

// The container control: owns an ordered list of children (later ones paint over earlier ones)
// and the layout that places them. Child-list changes only request a layout; the window runs it
// before its next paint.
class Box : public Control {
 public:
  explicit Box(Layout* layout = new Layout());
  ~Box() override;

  // Children first, so they are initialised before their box.
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  SIZE EstimateSize(SIZE available) override;
  void SetPos(RECT rect) override;
  void SetInternVisible(bool visible) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  Control* FindControl(const FindControlCallback& callback, void* data, UINT flags,
                       POINT offset = POINT{0, 0}) override;
  void DispatchEvent(EventArgs& event) override;
  // The layout's settings first, then "mousechild", then the control's attributes.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintChildren(IRenderContext* context, const RECT& paint_rect) override;
  void AttachCachedBkImage() override;
  void ReleaseBkImage() override;
  void ClearImageCache() override;

  // The nearest selectable list item from index on (forward), or back from it; -1 when none.
  virtual int FindSelectable(int index, bool forward) const;
  virtual Control* GetItemAt(size_t index) const;
  virtual int GetItemIndex(const Control* control) const;
  virtual bool SetItemIndex(Control* control, size_t index);
  virtual int GetCount() const { return static_cast<int>(items_.size()); }
  // The box takes ownership of control (while auto-destroy is on) when it answers true.
  virtual bool Add(Control* control);
  virtual bool AddAt(Control* control, size_t index);
  virtual bool Remove(Control* control);
  virtual bool RemoveAt(size_t index);
  virtual void RemoveAll();
  virtual bool GetAutoDestroyChild() const { return auto_destroy_; }
  virtual void SetAutoDestroyChild(bool value) { auto_destroy_ = value; }
  virtual bool GetDelayedDestroy() const { return delayed_destroy_; }
  virtual void SetDelayedDestroy(bool value) { delayed_destroy_ = value; }
  virtual bool GetMouseChildEnabled() const { return mouse_child_enabled_; }
  virtual void SetMouseChildEnabled(bool value) { mouse_child_enabled_ = value; }
  virtual Layout* GetLayout() const { return layout_.get(); }
  // The caller has set the new layout's owner; nothing is arranged.
  virtual void ReplaceLayout(Layout* layout);
  // The box's own rectangle less the layout's padding.
  virtual RECT GetPaddingPos() const;

  // Exchanges the places of a and b. When only one of them is a child nothing changes: the
  // other is not bound to this box and must not become its child.
  void SwapChildren(Control* a, Control* b);

  // Bubbled handlers run for events of this box and of its descendants.
  void AttachBubbledEvent(EventType type, const EventCallback& callback);
  void AttachMarkupBubbledEvent(EventType type, const EventCallback& callback);

  const std::vector<Control*>& children() const { return items_; }

  // Scrolling boxes: whether a scroll bar with a range is shown, and the scroll position.
  virtual bool HasVScrollRange() const { return false; }
  virtual bool HasScrollRange() const { return false; }
  virtual SIZE GetScrollPos() const { return SIZE{0, 0}; }

 private:
  bool Insert(Control* control, size_t index);
  // Empties the list, destroying the children while auto-destroy is on.
  void DestroyAllChildren();
  // Deletes a removed child now, or after the window's message loop returns when asked to.
  void DestroyChild(Control* child);
  Control* FindInChildren(const FindControlCallback& callback, void* data, UINT flags, POINT offset);

  EventMap markup_bubbled_handlers_;
  std::unique_ptr<Layout> layout_;
  bool auto_destroy_ = true;
  bool delayed_destroy_ = true;
  bool mouse_child_enabled_ = true;

 protected:
  std::vector<Control*> items_;

 private:
  EventMap code_bubbled_handlers_;
};

}  // namespace ui
