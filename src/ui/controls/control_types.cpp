#include "ui/controls/control_types.h"

#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/tile_layout.h"
#include "ui/core/markup/control_factory.h"

namespace ui {

namespace {

template <typename T, typename L>
ControlCreator WithLayout() {
  return [] { return static_cast<Control*>(new T(new L())); };
}

}  // namespace

void RegisterControlTypes() {
  ControlFactory::Register(L"ListContainerElement", [] { return static_cast<Control*>(new ListContainerElement()); });
  ControlFactory::Register(L"ListBox", WithLayout<ListBox, Layout>());
  ControlFactory::Register(L"HListBox", WithLayout<ListBox, HLayout>());
  ControlFactory::Register(L"VListBox", WithLayout<ListBox, VLayout>());
  ControlFactory::Register(L"TileListBox", WithLayout<ListBox, TileLayout>());
  ControlFactory::Register(L"TabBox", WithLayout<TabBox, Layout>());
  ControlFactory::Register(L"HTabBox", WithLayout<TabBox, HLayout>());
  ControlFactory::Register(L"VTabBox", WithLayout<TabBox, VLayout>());
}

}  // namespace ui
