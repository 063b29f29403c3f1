/*
 * Ties markup element names to functions that build the matching controls. RegisterControlTypes
 * gives ControlFactory one creator per name; registering builds no control, and each later run of
 * a creator makes a new heap object. Several names share one class template or class and differ
 * only in the base type or in the layout handed to the constructor, so a new variant often needs
 * just one more line.
 */
#include "ui/controls/control_types.h"

#include "ui/controls/button/button.h"
#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/label/label.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/controls/progress/circle_progress.h"
#include "ui/controls/progress/progress.h"
#include "ui/controls/progress/slider.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/controls/tree/tree_node.h"
#include "ui/controls/tree/tree_view.h"
#include "ui/controls/virtual_list/child_box.h"
#include "ui/controls/virtual_list/virtual_layout.h"
#include "ui/controls/virtual_list/virtual_list_box.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/tile_layout.h"
#include "ui/core/markup/control_factory.h"

namespace ui {

namespace {

// The layout is a type argument, not an object, so the returned lambda captures nothing.
// WithLayout itself runs at registration; the new layout and the new control are made together
// when the creator runs, so two controls never share a layout.
template <typename T, typename L>
ControlCreator WithLayout() {
  // The cast makes the lambda return Control* whatever T is.
  return [] { return static_cast<Control*>(new T(new L())); };
}

}  // namespace

void RegisterControlTypes() {
  // Each control type adds its line here as it is built.
  ControlFactory::Register(L"ScrollBar", [] { return new ScrollBar(); });
  // The text controls come in pairs: the form over Control is a leaf, the form over Box can hold
  // children. The element name in the markup decides which one is made.
  ControlFactory::Register(L"Label", [] { return new LabelTemplate<Control>(); });
  ControlFactory::Register(L"LabelBox", [] { return new LabelTemplate<Box>(); });
  ControlFactory::Register(L"Button", [] { return new ButtonTemplate<Control>(); });
  ControlFactory::Register(L"ButtonBox", [] { return new ButtonTemplate<Box>(); });
  ControlFactory::Register(L"CheckBox", [] { return new CheckBoxTemplate<Control>(); });
  ControlFactory::Register(L"CheckBoxBox", [] { return new CheckBoxTemplate<Box>(); });
  ControlFactory::Register(L"Option", [] { return new OptionTemplate<Control>(); });
  ControlFactory::Register(L"OptionBox", [] { return new OptionTemplate<Box>(); });
  ControlFactory::Register(L"ListContainerElement", [] { return static_cast<Control*>(new ListContainerElement()); });
  // The four list names make the same ListBox class; only the layout that arranges the items
  // differs.
  ControlFactory::Register(L"ListBox", WithLayout<ListBox, Layout>());
  ControlFactory::Register(L"HListBox", WithLayout<ListBox, HLayout>());
  ControlFactory::Register(L"VListBox", WithLayout<ListBox, VLayout>());
  ControlFactory::Register(L"TileListBox", WithLayout<ListBox, TileLayout>());
  // Tree, virtual list and child box.
  ControlFactory::Register(L"TreeView", [] { return static_cast<Control*>(new TreeView()); });
  ControlFactory::Register(L"TreeNode", [] { return static_cast<Control*>(new TreeNode()); });
  ControlFactory::Register(L"VirtualListBox", WithLayout<VirtualListBox, VirtualLayout>());
  ControlFactory::Register(L"ChildBox", WithLayout<ChildBox, Layout>());
  // As with the lists, the three tab names differ only in the layout given to TabBox.
  ControlFactory::Register(L"TabBox", WithLayout<TabBox, Layout>());
  ControlFactory::Register(L"HTabBox", WithLayout<TabBox, HLayout>());
  ControlFactory::Register(L"VTabBox", WithLayout<TabBox, VLayout>());
  ControlFactory::Register(L"Progress", [] { return new Progress(); });
  ControlFactory::Register(L"Slider", [] { return new Slider(); });
  ControlFactory::Register(L"CircleProgress", [] { return new CircleProgress(); });
  // Combo and rich edit.
  ControlFactory::Register(L"Combo", [] { return static_cast<Control*>(new Combo()); });
  ControlFactory::Register(L"RichEdit", [] { return static_cast<Control*>(new RichEdit()); });
}

}  // namespace ui
