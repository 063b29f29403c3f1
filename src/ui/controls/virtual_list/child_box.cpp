#include "ui/controls/virtual_list/child_box.h"

#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"

namespace ui {

ChildBox::ChildBox(Layout* layout) : Box(layout) {}

void ChildBox::Init() {
  if (xml_file_.empty() || built_) return;
  built_ = true;
  // Held while the built box is added too: binding it initialises the child boxes inside it,
  // which must see this file as being built. A refused build has been noted already.
  MarkupBuilder::NestedBuild nested(xml_file_);
  if (!nested.allowed()) return RemoveAll();
  Box* built = GlobalResources::CreateBoxCached(xml_file_, nullptr);
  if (!built) {
    MarkupBuilder::NoteToRunningBuild(MarkupBuildNote::Kind::kRefused,
                                      L"ChildBox: " + xml_file_ + L" gives no box; the box stays empty");
    return RemoveAll();
  }
  Add(built);
}

AttributeResult ChildBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"xmlfile") {
    xml_file_ = value;
    return AttributeResult::Applied();
  }
  return Box::SetAttribute(name, value);
}

}  // namespace ui
