#pragma once

#include <cstdint>

namespace ui {

class MarkupParser;

// A cursor on one element of a parsed document. Texts point into the parser's buffer and live
// as long as its document; a node of a document that has been replaced is invalid. The
// attributes (at most the first 64 of an element) are collected on first use.
class MarkupNode {
 public:
  static constexpr int kMaxAttributes = 64;

  MarkupNode() = default;

  bool IsValid() const;
  // Invalid nodes when there is none.
  MarkupNode GetParent() const;
  MarkupNode GetChild() const;
  MarkupNode GetSibling() const;
  bool HasChildren() const;

  // Empty texts on an invalid node or an index out of range.
  const wchar_t* GetName() const;
  int GetAttributeCount() const;
  const wchar_t* GetAttributeName(int index) const;
  const wchar_t* GetAttributeValue(int index) const;
  // The value of the last attribute of that name, or null when the element has none.
  const wchar_t* GetAttributeValue(const wchar_t* name) const;

 private:
  friend class MarkupParser;
  MarkupNode(const MarkupParser* parser, uint32_t index);

  MarkupNode Related(uint32_t index) const;
  const wchar_t* At(uint32_t offset) const;
  // Collects the attributes once; false on an invalid node.
  bool CacheAttributes() const;

  const MarkupParser* parser_ = nullptr;
  uint32_t generation_ = 0;
  uint32_t index_ = 0;
  mutable bool cached_ = false;
  mutable int attribute_count_ = 0;
  struct Attribute {
    uint32_t name;
    uint32_t value;
  };
  mutable Attribute attributes_[kMaxAttributes];
};

}  // namespace ui
