#pragma once
// The page subset the stand-in understands: elements with absolute boxes from their inline
// style (no cascade), the title, the body's background, text, images, links, frames, inputs,
// selects, buttons and scripts.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {

struct Element {
  std::string tag;  // lower case; "#text" for text
  int index = -1;             // of an element in Page::nodes; -1 for text
  Element* parent = nullptr;  // null for the document
  std::map<std::string, std::string> attributes;
  std::map<std::string, std::string> style;
  std::string text;  // of a text node
  std::vector<std::unique_ptr<Element>> children;

  std::string Attribute(const std::string& name) const;
  std::string Style(const std::string& name) const;
  // The text of this element's subtree.
  std::string InnerText() const;
  // Whether the element takes text input (text inputs, text areas, editable content).
  bool IsEditable() const;
  // Whether focus() can move to it.
  bool IsFocusable() const;
};

struct Page {
  Element root;
  std::string title;
  std::vector<std::string> scripts;  // in document order
  const Element* body = nullptr;
  std::vector<Element*> nodes;  // every element, in document order

  Element* Node(int index) const { return index >= 0 && index < static_cast<int>(nodes.size()) ? nodes[index] : nullptr; }
  // The first element with that id, or null.
  Element* FindById(const std::string& id) const;
};

// Parses HTML leniently: unknown or broken markup becomes text or is skipped, never an error.
std::unique_ptr<Page> ParsePage(const std::string& html);

// "#rgb", "#rrggbb", "rgb(...)", "rgba(...)" or a few names, as premultiplied-ready ARGB;
// false when not a colour.
bool ParseColor(const std::string& text, uint32_t& argb);
// "12px" or "12" as a number of pixels; false otherwise.
bool ParseLength(const std::string& text, int& pixels);

}  // namespace standin
