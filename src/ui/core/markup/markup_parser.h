#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/markup/markup_node.h"

namespace ui {

// The skin files' XML parser: non-validating, in place on one UTF-16 copy of the text. Names,
// attribute values and element texts are cut into zero-terminated pieces of that buffer, and the
// element tree is a flat table of records that refer to them by offset; MarkupNode walks it.
// Supported: elements, attributes in double quotes, element text before the first child, the
// five predefined entities (numeric references and any other name stay as they are), comments,
// CDATA sections, processing instructions and declarations such as a document type with its
// internal subset (all skipped: an entity a document declares is never expanded). A closing tag
// after the document element that no element opened ends the document: the rest of the text is
// not read. An attribute value longer than a skin's text may be (text_bounds.h) is cut.
// Whitespace is kept. Nothing is thrown: a failed load returns false and leaves a message and the
// text where it happened.
class MarkupParser {
 public:
  MarkupParser();
  ~MarkupParser();
  MarkupParser(const MarkupParser&) = delete;
  MarkupParser& operator=(const MarkupParser&) = delete;

  // Each load discards the document held before, and a failed one leaves none.
  bool LoadFromText(const wchar_t* text);
  // A relative path is taken from the resource path. At most 4 MiB, UTF-8 with or without a
  // byte-order mark.
  bool LoadFromFile(const std::wstring& path);
  // UTF-8 bytes as a skin file holds them: a byte-order mark is skipped, invalid sequences
  // become replacement characters, and a zero byte ends the text.
  bool LoadFromUtf8(const char* bytes, size_t size);

  // The document element, or an invalid node when no document or no element is held.
  MarkupNode GetRoot() const;

  // Whether the document held ends before its document element's closing tag: the load
  // accepts it (the end of the text closes what is open), but a skin file that does has been
  // cut short.
  bool EndsUnclosed() const { return ends_unclosed_; }

  // Why the last load failed and up to 49 characters of the text where it did.
  const wchar_t* GetErrorText() const { return error_text_; }
  const wchar_t* GetErrorLocation() const { return error_location_; }

  // How many levels elements may nest: a deeper document fails instead of exhausting the stack.
  static constexpr int kMaxDepth = 256;
  // The largest file LoadFromFile reads.
  static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

 private:
  friend class MarkupNode;

  // Offsets count UTF-16 code units from the start of the text; index 0 means none, and
  // record 0 is reserved, so the document element is record 1.
  struct Element {
    uint32_t name;
    uint32_t first_child;
    uint32_t next_sibling;
    uint32_t parent;
    uint32_t data;  // after the start tag's ">", or the "/" of an empty-element tag
  };

  // A text buffer for length units and a terminator, or null when there is no memory for it;
  // the last one is kept for the next load when it is large enough, since fresh memory is dear.
  wchar_t* TextBuffer(size_t length);
  // Parses the zero-terminated text in the text buffer.
  bool Parse();
  // A run of sibling elements and everything below them; stops before a closing tag.
  bool ParseElement(wchar_t*& pos, uint32_t parent, int depth);
  // Whether the top level, stopped at a closing tag at pos, holds a document (which then ends
  // there); fails otherwise.
  bool EndsAtStrayClosingTag(const wchar_t* pos);
  // Positioned after an element name; stops at the end of the start tag.
  bool ParseAttributes(wchar_t*& pos);
  // Decodes text up to end (or the end of the text) towards write, in place.
  void ParseData(wchar_t*& pos, wchar_t*& write, wchar_t end);
  // Cuts the decoded value [value, write) to the bounds of a skin's text (text_bounds.h).
  static void BoundValue(wchar_t* value, wchar_t*& write);
  uint32_t AddElement(uint32_t name, uint32_t parent);
  uint32_t Offset(const wchar_t* pos) const { return static_cast<uint32_t>(pos - text_.get()); }
  bool Fail(const wchar_t* message, const wchar_t* location);
  void Discard();

  std::unique_ptr<wchar_t[]> text_;
  size_t text_capacity_ = 0;
  std::vector<Element> elements_;
  uint32_t generation_ = 0;  // counts loads, so that nodes of an older document go invalid
  bool ends_unclosed_ = false;
  wchar_t error_text_[100] = {};
  wchar_t error_location_[50] = {};
};

}  // namespace ui
