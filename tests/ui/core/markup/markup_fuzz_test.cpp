#include <cwchar>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "markup_dump.h"
#include "support/markup_fuzz.h"
#include "ui/core/markup/markup_parser.h"

namespace {

const std::set<std::wstring> kMessages = {
    L"Expected start tag", L"Error parsing element name", L"Expected start-tag closing",
    L"Expected end-tag start", L"Unmatched closing tag", L"Error while parsing attributes",
    L"Expected attribute value", L"Error while parsing attribute string", L"Elements nested too deeply",
};

// With an internal subset whose strings, comments and instructions hold brackets and ">".
const char kDocumentType[] =
    "<!DOCTYPE Window [ <!ENTITY a \"]>\"> <!ENTITY b '&a;&a;'> <!-- ]> --> <?pi ]> ?> [<!ELEMENT x ANY>] ]>";

bool IsNameText(const wchar_t* text) {
  for (; *text; ++text) {
    if (*text <= 32 || wcschr(L"<>=\"/&!?", *text)) return false;
  }
  return true;
}

// Walks the elements below and beside node, checking that links agree and texts are sane; no
// text is longer than the input. Returns the number of elements; stops (and fails) beyond budget.
size_t CheckSiblings(ui::MarkupNode node, const wchar_t* parent_name, int depth, size_t input_size, size_t& budget) {
  size_t count = 0;
  for (; node.IsValid(); node = node.GetSibling()) {
    if (budget == 0) {
      ADD_FAILURE() << "more elements than the text could hold";
      return count;
    }
    --budget;
    ++count;
    EXPECT_EQ(node.GetParent().IsValid() ? node.GetParent().GetName() : nullptr, parent_name);
    EXPECT_LE(depth, ui::MarkupParser::kMaxDepth);
    EXPECT_TRUE(IsNameText(node.GetName()));
    const int attributes = node.GetAttributeCount();
    EXPECT_GE(attributes, 0);
    EXPECT_LE(attributes, ui::MarkupNode::kMaxAttributes);
    for (int i = 0; i < attributes; ++i) {
      EXPECT_TRUE(IsNameText(node.GetAttributeName(i)));
      EXPECT_NE(node.GetAttributeValue(node.GetAttributeName(i)), nullptr);
      EXPECT_LE(wcslen(node.GetAttributeValue(i)), input_size);
    }
    count += CheckSiblings(node.GetChild(), node.GetName(), depth + 1, input_size, budget);
  }
  return count;
}

// One input through the parser twice: the same outcome, and a sane document or a known message.
void Check(ui::MarkupParser& parser, bool loaded, size_t input_size, std::set<std::wstring>& seen) {
  if (!loaded) {
    EXPECT_EQ(kMessages.count(parser.GetErrorText()), 1u) << "unknown message";
    EXPECT_LT(wcslen(parser.GetErrorLocation()), 50u);
    EXPECT_FALSE(parser.GetRoot().IsValid());
    seen.insert(parser.GetErrorText());
    return;
  }
  seen.insert(L"");
  size_t budget = input_size;
  CheckSiblings(parser.GetRoot(), nullptr, 1, input_size, budget);
}

TEST(MarkupFuzz, MutatedSkinsParseOrFailCleanly) {
  ui::MarkupParser parser;
  ui::MarkupParser again;
  std::set<std::wstring> seen;
  testing_support::RunMarkupFuzz(testing_support::SkinSeeds(), 50000, [&](const std::string& input) {
    const bool loaded = parser.LoadFromUtf8(input.data(), input.size());
    Check(parser, loaded, input.size(), seen);
    EXPECT_EQ(again.LoadFromUtf8(input.data(), input.size()), loaded);
    EXPECT_EQ(markup_test::Dump(again), markup_test::Dump(parser));

    // A document type before it (after a byte-order mark) changes nothing.
    std::string declared = input;
    declared.insert(input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, kDocumentType);
    EXPECT_EQ(again.LoadFromUtf8(declared.data(), declared.size()), loaded);
    EXPECT_EQ(markup_test::Dump(again), markup_test::Dump(parser));

    // The same bytes as UTF-16 units one by one, high ones as unpaired surrogates.
    std::wstring wide;
    for (unsigned char byte : input) wide += byte >= 0x80 ? static_cast<wchar_t>(0xD800 + byte) : byte;
    Check(parser, parser.LoadFromText(wide.c_str()), wide.size(), seen);
  });
  // The inputs reached sound documents and every kind of failure.
  EXPECT_EQ(seen.count(L""), 1u);
  EXPECT_EQ(seen.size(), kMessages.size() + 1);
}

}  // namespace
