#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "markup_dump.h"
#include "support/markup_mutator.h"
#include "ui/core/markup/markup_parser.h"

namespace {

// Pieces of real skin files to start from.
const char* const kSeeds[] = {
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Window size=\"1340,750\" caption=\"0,0,0,34\" shadowattached=\"true\">\n"
    "  <!-- the title bar -->\n"
    "  <VBox bkcolor=\"bk_wnd\">\n"
    "    <HBox class=\"caption\" height=\"34\">\n"
    "      <Label name=\"title\" textid=\"STRING_TITLE\" font=\"1\" valign=\"center\"/>\n"
    "      <Button class=\"btn_wnd_close\" name=\"closebtn\" margin=\"0,4,4,0\"/>\n"
    "    </HBox>\n"
    "    <Include source=\"main/page.xml\" count=\"2\"/>\n"
    "    <Event type=\"buttonup\" receiver=\"./tab\" applyattribute=\"selected=&quot;true&quot;\"/>\n"
    "  </VBox>\n"
    "</Window>\n",
    "<Global defaultfontcolor=\"textdefaultcolor\">\n"
    "  <Font id=\"0\" name=\"system\" size=\"12\" default=\"true\"/>\n"
    "  <TextColor name=\"white\" value=\"#FFFFFFFF\"/>\n"
    "  <Class name=\"caption\" height=\"34\" _value=\"x &amp; y &lt; z\"/>\n"
    "</Global>",
    "<Window><Box>text &#65; &bogus;<Label \xE6\x97\xA5=\"\xE6\x9C\xAC\"/></Box><?pi?></Window>",
};

const std::set<std::wstring> kMessages = {
    L"Expected start tag", L"Error parsing element name", L"Expected start-tag closing",
    L"Expected end-tag start", L"Unmatched closing tag", L"Error while parsing attributes",
    L"Expected attribute value", L"Error while parsing attribute string", L"Elements nested too deeply",
};

size_t Iterations() {
  // More for a longer run by hand: LAUNCHER_FUZZ_ITERATIONS=1000000.
  const char* value = getenv("LAUNCHER_FUZZ_ITERATIONS");
  return value ? strtoul(value, nullptr, 10) : 50000;
}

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
  testing_support::MarkupMutator mutator(20261212);
  ui::MarkupParser parser;
  ui::MarkupParser again;
  std::set<std::wstring> seen;
  const size_t iterations = Iterations();
  for (size_t i = 0; i < iterations && !HasFailure(); ++i) {
    const std::string input = mutator.Mutate(kSeeds[i % std::size(kSeeds)]);
    const bool loaded = parser.LoadFromUtf8(input.data(), input.size());
    SCOPED_TRACE("input " + std::to_string(i));
    Check(parser, loaded, input.size(), seen);
    EXPECT_EQ(again.LoadFromUtf8(input.data(), input.size()), loaded);
    EXPECT_EQ(markup_test::Dump(again), markup_test::Dump(parser));

    // The same bytes as UTF-16 units one by one, high ones as unpaired surrogates.
    std::wstring wide;
    for (unsigned char byte : input) wide += byte >= 0x80 ? static_cast<wchar_t>(0xD800 + byte) : byte;
    Check(parser, parser.LoadFromText(wide.c_str()), wide.size(), seen);
  }
  // The inputs reached both sound documents and most kinds of failure.
  EXPECT_EQ(seen.count(L""), 1u);
  EXPECT_GE(seen.size(), 7u);
}

}  // namespace
