/*
 * Turns HTML text into a tree of elements in one forward pass, and reads the colours and lengths
 * that painting takes from inline styles. The parser keeps a stack of open elements: text and new
 * tags are attached to the top one, a start tag is pushed, and an end tag cuts the stack back to
 * its match. The root owns the whole tree through its children; the page's node list, its body and
 * the parent links are plain pointers into it, good only as long as the page lives.
 */
#include "standin/renderer/page_model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace standin {
namespace {

const char* const kVoidTags[] = {"img", "input", "br", "meta", "link", "hr"};

// The lambda takes unsigned char because std::tolower is undefined for the negative values that
// bytes above 0x7F have as plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Works in one pass and never rereads what it wrote, so "&amp;lt;" gives "&lt;" and not "<". An
// "&" that starts none of the listed entities is copied as it stands.
std::string Decode(const std::string& text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& entity : entities) {
        size_t length = std::char_traits<char>::length(entity.first);
        if (text.compare(i, length, entity.first) == 0) {
          out += entity.second;
          i += length;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Splits at ";" and then at the first ":" of each piece. Names are lower-cased but values keep
// their case, a piece without a colon is skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> ParseStyle(const std::string& text) {
  std::map<std::string, std::string> style;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    std::string declaration = text.substr(at, end - at);
    size_t colon = declaration.find(':');
    if (colon != std::string::npos) style[Lower(Trim(declaration.substr(0, colon)))] = Trim(declaration.substr(colon + 1));
    at = end + 1;
  }
  return style;
}

// Reads the attributes of a start tag from `text` (what follows the tag name).
void ParseAttributes(const std::string& text, Element& element) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '/')) ++i;
    size_t nameStart = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '=' && text[i] != '/') ++i;
    std::string name = Lower(text.substr(nameStart, i - nameStart));
    // The name is empty at a stray "=" or at the end of the text. Stepping over that character
    // keeps the loop from standing still.
    if (name.empty()) {
      ++i;
      continue;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        char quote = text[i++];
        size_t end = text.find(quote, i);
        // A quote that is never closed takes the rest of the tag. `i` then ends up past the text,
        // which the bounds checks of the loops allow for.
        if (end == std::string::npos) end = text.size();
        value = text.substr(i, end - i);
        i = end + 1;
      } else {
        // An unquoted value ends only at white space, so the slashes of href=/a/b stay in it.
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        value = text.substr(start, i - start);
      }
    }
    // An attribute without "=" is stored with an empty value. Tests for presence, such as the one
    // for "disabled", therefore use count() and not the value.
    element.attributes[name] = Decode(value);
  }
  auto style = element.attributes.find("style");
  if (style != element.attributes.end()) element.style = ParseStyle(style->second);
}

bool IsVoid(const std::string& tag) {
  return std::find_if(std::begin(kVoidTags), std::end(kVoidTags), [&](const char* v) { return tag == v; }) !=
         std::end(kVoidTags);
}

// Good for one Run(), which moves the page out. It keeps only a reference to the HTML, which must
// outlive it.
class Parser {
 public:
  explicit Parser(const std::string& html) : html_(html) {}

  std::unique_ptr<Page> Run() {
    page_.reset(new Page);
    // The document root is the bottom of the stack and Close() never removes it, so open_.back()
    // is always valid.
    page_->root.tag = "#document";
    open_.push_back(&page_->root);
    size_t i = 0;
    while (i < html_.size()) {
      size_t lt = html_.find('<', i);
      if (lt == std::string::npos) lt = html_.size();
      if (lt > i) AddText(html_.substr(i, lt - i));
      if (lt >= html_.size()) break;
      i = Tag(lt);
    }
    return std::move(page_);
  }

 private:
  // The index is taken before the push, so it equals the element's place in `nodes` and
  // Page::Node() finds it again. Moving the unique_ptr does not move the element, so the stored
  // pointer stays good.
  Element* Adopt(std::unique_ptr<Element> element) {
    Element* parent = open_.back();
    element->parent = parent;
    if (element->tag != "#text") {
      element->index = static_cast<int>(page_->nodes.size());
      page_->nodes.push_back(element.get());
    }
    parent->children.push_back(std::move(element));
    return parent->children.back().get();
  }

  void AddText(const std::string& raw) {
    std::string text = Decode(raw);
    // White space between tags makes no node, while other text keeps its outer spaces. Text
    // directly in a title goes to the page's title instead of the tree.
    if (Trim(text).empty()) return;
    Element* parent = open_.back();
    if (parent->tag == "title") {
      page_->title += Trim(text);
      return;
    }
    auto node = std::make_unique<Element>();
    node->tag = "#text";
    node->text = text;
    Adopt(std::move(node));
  }

  // Handles the markup at `lt`; returns where reading goes on.
  size_t Tag(size_t lt) {
    // Comments come before the search for ">" because they may contain one themselves. An unclosed
    // comment swallows the rest of the page.
    if (html_.compare(lt, 4, "<!--") == 0) {
      size_t end = html_.find("-->", lt + 4);
      return end == std::string::npos ? html_.size() : end + 3;
    }
    size_t gt = html_.find('>', lt);
    if (gt == std::string::npos) return html_.size();
    std::string inside = html_.substr(lt + 1, gt - lt - 1);
    if (inside.empty() || inside[0] == '!' || inside[0] == '?') return gt + 1;
    if (inside[0] == '/') {
      Close(Lower(Trim(inside.substr(1))));
      return gt + 1;
    }
    size_t nameEnd = 0;
    while (nameEnd < inside.size() && !std::isspace(static_cast<unsigned char>(inside[nameEnd])) && inside[nameEnd] != '/') {
      ++nameEnd;
    }
    auto element = std::make_unique<Element>();
    element->tag = Lower(inside.substr(0, nameEnd));
    ParseAttributes(inside.substr(nameEnd), *element);
    Element* added = Adopt(std::move(element));
    if (added->tag == "body" && !page_->body) page_->body = added;
    // These two are not pushed on the stack: RawText() reads past their end tag, so no later
    // Close() would take them off.
    if (added->tag == "script" || added->tag == "style") return RawText(added, gt + 1);
    bool selfClosing = !inside.empty() && inside.back() == '/';
    if (!IsVoid(added->tag) && !selfClosing) open_.push_back(added);
    return gt + 1;
  }

  // A script's or style's text runs to its end tag.
  size_t RawText(Element* element, size_t from) {
    // The end tag is matched without its ">", so "</script >" counts too. Lower-casing works byte
    // for byte, which makes an offset found in the copy valid in html_ once `from` is added.
    std::string endTag = "</" + element->tag;
    std::string lower = Lower(html_.substr(from));
    size_t end = lower.find(endTag);
    std::string text = html_.substr(from, end == std::string::npos ? std::string::npos : end);
    // Only inline scripts are collected. Neither script nor style text enters the tree, so
    // InnerText() does not show it.
    if (element->tag == "script" && element->Attribute("src").empty()) page_->scripts.push_back(text);
    if (end == std::string::npos) return html_.size();
    size_t gt = html_.find('>', from + end);
    return gt == std::string::npos ? html_.size() : gt + 1;
  }

  // Closes the nearest open element with that tag and whatever was opened inside it: with div, b
  // and i open, "</b>" leaves only div. An end tag that matches nothing is ignored.
  void Close(const std::string& tag) {
    for (size_t i = open_.size(); i > 1; --i) {
      if (open_[i - 1]->tag == tag) {
        open_.resize(i - 1);
        return;
      }
    }
  }

  const std::string& html_;
  std::unique_ptr<Page> page_;
  std::vector<Element*> open_;
};

}  // namespace

std::string Element::Attribute(const std::string& name) const {
  auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : found->second;
}

std::string Element::Style(const std::string& name) const {
  auto found = style.find(name);
  return found == style.end() ? std::string() : found->second;
}

std::string Element::InnerText() const {
  if (tag == "#text") return text;
  std::string out;
  for (const auto& child : children) out += child->InnerText();
  return out;
}

// A missing type reads as "" and counts as a text field, while one outside the list, such as
// "checkbox", does not. The mere presence of "disabled" or "readonly" rules editing out.
bool Element::IsEditable() const {
  if (attributes.count("disabled") || attributes.count("readonly")) return false;
  if (tag == "textarea") return true;
  if (tag == "input") {
    static const char* const textTypes[] = {"", "text", "password", "search", "email", "url", "tel", "number"};
    std::string type = Lower(Attribute("type"));
    for (const char* textType : textTypes) {
      if (type == textType) return true;
    }
    return false;
  }
  return Lower(Attribute("contenteditable")) == "true";
}

// For the listed tags "disabled" alone decides. Others need a tabindex, whose value is not looked
// at, or must be editable.
bool Element::IsFocusable() const {
  static const char* const focusable[] = {"input", "textarea", "select", "button", "a", "iframe"};
  for (const char* name : focusable) {
    if (tag == name) return !attributes.count("disabled");
  }
  return attributes.count("tabindex") > 0 || IsEditable();
}

Element* Page::FindById(const std::string& id) const {
  for (Element* node : nodes) {
    if (node->Attribute("id") == id) return node;
  }
  return nullptr;
}

std::unique_ptr<Page> ParsePage(const std::string& html) { return Parser(html).Run(); }

// `argb` is written only on success, so a caller can put its default there first, as PaintPage()
// does.
bool ParseColor(const std::string& raw, uint32_t& argb) {
  std::string text = Lower(Trim(raw));
  static const std::pair<const char*, uint32_t> names[] = {
      {"transparent", 0x00000000}, {"white", 0xFFFFFFFF}, {"black", 0xFF000000}, {"red", 0xFFFF0000},
      {"green", 0xFF008000},       {"blue", 0xFF0000FF},  {"gray", 0xFF808080},  {"yellow", 0xFFFFFF00}};
  for (const auto& name : names) {
    if (text == name.first) {
      argb = name.second;
      return true;
    }
  }
  if (!text.empty() && text[0] == '#') {
    std::string hex = text.substr(1);
    // Each digit is doubled, so "#1af" becomes "11aaff" and, with full alpha, 0xFF11AAFF.
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    argb = 0xFF000000u | static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    return true;
  }
  bool rgba = text.compare(0, 5, "rgba(") == 0;
  if (!rgba && text.compare(0, 4, "rgb(") != 0) return false;
  size_t open = text.find('('), close = text.find(')');
  if (close == std::string::npos) return false;
  std::string inside = text.substr(open + 1, close - open - 1);
  double parts[4] = {0, 0, 0, 1};
  int count = 0;
  // The test is <= so that an empty last part still counts: "1,2," gives three parts, the last one
  // 0.
  for (size_t at = 0; at <= inside.size() && count < 4;) {
    size_t comma = inside.find(',', at);
    if (comma == std::string::npos) comma = inside.size();
    parts[count++] = std::atof(inside.substr(at, comma - at).c_str());
    at = comma + 1;
  }
  if (count != (rgba ? 4 : 3)) return false;
  auto channel = [](double v) { return static_cast<uint32_t>(std::min(255.0, std::max(0.0, v))); };
  // Only alpha is scaled from 0..1 and rounded: 0.5 gives 127.5 + 0.5 = 128, so rgba(255,0,0,0.5)
  // is 0x80FF0000.
  argb = (channel(parts[3] * 255.0 + 0.5) << 24) | (channel(parts[0]) << 16) | (channel(parts[1]) << 8) |
         channel(parts[2]);
  return true;
}

// Fractions are cut off, so "12.7px" gives 12. For "50%" or "auto" it fails and leaves `pixels`
// alone, which lets the painter keep the parent's width.
bool ParseLength(const std::string& raw, int& pixels) {
  std::string text = Lower(Trim(raw));
  if (text.size() > 2 && text.compare(text.size() - 2, 2, "px") == 0) text.resize(text.size() - 2);
  if (text.empty() || text.find_first_not_of("-0123456789.") != std::string::npos) return false;
  pixels = static_cast<int>(std::atof(text.c_str()));
  return true;
}

}  // namespace standin
