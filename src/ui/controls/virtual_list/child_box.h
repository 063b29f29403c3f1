#pragma once

#include <string>

#include "ui/core/box/box.h"

namespace ui {

// A box whose content is built from another skin file, named by "xmlfile" ("ChildBox"). The
// file is built once, when the box is first bound to a window with a parent; a file that cannot
// be built, or that would contain itself through child boxes, leaves the box empty.
class ChildBox : public Box {
 public:
  explicit ChildBox(Layout* layout = new Layout());

  // Builds the file through the markup cache and adds the box it gives. Nothing at all with no
  // file, and nothing again once built (binding again does not build twice).
  void Init() override;
  // "xmlfile", then the box's attributes.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;

  const std::wstring& GetChildXmlFile() const { return xml_file_; }
  void SetChildXmlFile(const std::wstring& file) { xml_file_ = file; }

 private:
  std::wstring xml_file_;
  bool built_ = false;
};

}  // namespace ui
