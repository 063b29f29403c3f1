/*
 * Walks the parser's element table by index and reads names and values straight from its text
 * buffer. Navigation checks validity first, then follows a stored index to a new node. Attributes
 * are gathered by one scan, kept as offsets in the node and served from there.
 */
#include "ui/core/markup/markup_node.h"

#include <cwchar>

#include "ui/core/markup/markup_chars.h"
#include "ui/core/markup/markup_parser.h"

namespace ui {

// Copies the parser's current generation, so parser must not be null here.
MarkupNode::MarkupNode(const MarkupParser* parser, uint32_t index)
    : parser_(parser), generation_(parser->generation_), index_(index) {}

bool MarkupNode::IsValid() const {
  // Each load raises the generation, which invalidates older nodes. Entry 0 is the parser's
  // placeholder, so index 0 means no element. The node does not keep the parser alive; the parser
  // must outlive it.
  return parser_ && generation_ == parser_->generation_ && index_ > 0 && index_ < parser_->elements_.size();
}

MarkupNode MarkupNode::GetParent() const {
  return IsValid() ? Related(parser_->elements_[index_].parent) : MarkupNode();
}

MarkupNode MarkupNode::GetChild() const {
  return IsValid() ? Related(parser_->elements_[index_].first_child) : MarkupNode();
}

MarkupNode MarkupNode::GetSibling() const {
  return IsValid() ? Related(parser_->elements_[index_].next_sibling) : MarkupNode();
}

bool MarkupNode::HasChildren() const { return GetChild().IsValid(); }

const wchar_t* MarkupNode::GetName() const { return IsValid() ? At(parser_->elements_[index_].name) : L""; }

int MarkupNode::GetAttributeCount() const { return CacheAttributes() ? attribute_count_ : 0; }

const wchar_t* MarkupNode::GetAttributeName(int index) const {
  if (!CacheAttributes()) return L"";
  return index >= 0 && index < attribute_count_ ? At(attributes_[index].name) : L"";
}

const wchar_t* MarkupNode::GetAttributeValue(int index) const {
  if (!CacheAttributes()) return L"";
  return index >= 0 && index < attribute_count_ ? At(attributes_[index].value) : L"";
}

const wchar_t* MarkupNode::GetAttributeValue(const wchar_t* name) const {
  if (!name || !CacheAttributes()) return nullptr;
  // Searching backwards lets the last duplicate win: a="1" a="2" gives "2".
  for (int i = attribute_count_ - 1; i >= 0; --i) {
    if (wcscmp(At(attributes_[i].name), name) == 0) return At(attributes_[i].value);
  }
  return nullptr;
}

MarkupNode MarkupNode::Related(uint32_t index) const {
  return index == 0 ? MarkupNode() : MarkupNode(parser_, index);
}

const wchar_t* MarkupNode::At(uint32_t offset) const { return parser_->text_.get() + offset; }

// In the text an attribute is left as name, terminator, blanks (where the "=" was), the opening
// double quote, value, terminator; they lie between the element name and the element's data.
bool MarkupNode::CacheAttributes() const {
  // Checked even when cached, because offsets collected from a replaced document must not be used
  // on the new text.
  if (!IsValid()) return false;
  if (cached_) return true;
  cached_ = true;
  attribute_count_ = 0;
  const wchar_t* text = parser_->text_.get();
  const MarkupParser::Element& element = parser_->elements_[index_];
  const wchar_t* end = text + element.data;
  // For <A b="1"> the name is at offset 1, so the scan starts at 3, stores name 3 and value 6,
  // then stops at the ">" at 8.
  const wchar_t* pos = text + element.name + wcslen(text + element.name) + 1;
  while (pos < end && attribute_count_ < kMaxAttributes) {
    while (pos < end && IsMarkupWhitespace(*pos)) ++pos;
    // Without attributes the loop never gets here, as the start is already at or past the
    // element's data.
    if (pos >= end || *pos == L'>' || *pos == L'/') break;
    const wchar_t* name = pos;
    while (pos < end && *pos) ++pos;
    ++pos;
    while (pos < end && IsMarkupWhitespace(*pos)) ++pos;
    if (pos >= end || *pos != L'"') break;
    const wchar_t* value = ++pos;
    attributes_[attribute_count_++] =
        Attribute{static_cast<uint32_t>(name - text), static_cast<uint32_t>(value - text)};
    while (pos < end && *pos) ++pos;
    // Steps over the value's terminator; blanks left by entity decoding are skipped on the next
    // pass.
    ++pos;
  }
  return true;
}

}  // namespace ui
