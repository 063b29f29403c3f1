#include "ui/core/markup/markup_parser.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "markup_dump.h"
#include "support/test_paths.h"
#include "ui/core/global_resources.h"
#include "ui/core/text_bounds.h"

namespace {

using markup_test::Dump;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

struct ParseCase {
  const wchar_t* markup;
  const wchar_t* tree;  // the dump of the document
};

TEST(MarkupParser, DocumentsGiveTheirTree) {
  const ParseCase cases[] = {
      {L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- skin -->\n<Window size=\"1340,750\" caption=\"0,0,0,34\">"
       L"<VBox><Label name=\"title\" text=\"x\"/><Button/></VBox><HBox/></Window>",
       L"Window size=\"1340,750\" caption=\"0,0,0,34\"(VBox(Label name=\"title\" text=\"x\",Button),HBox)"},
      // The document element may end without its closing tag, and so may its children (but not
      // theirs).
      {L"<Window><Box/>", L"Window(Box)"},
      {L"<Window>", L"Window"},
      // Empty-element tags with and without a blank; blanks around "=" and between attributes.
      {L"<a/><b /><c x=\"1\"/><d x = \"1\"y=\"2\" />", L"a;b;c x=\"1\";d x=\"1\" y=\"2\""},
      // The five entities decode; a numeric reference and an unknown name stay as written.
      {L"<a v=\"&amp;&#65;&lt;&gt;&quot;&apos;&bogus; &amp\"/>", L"a v=\"&&#65;<>\"'&bogus; &amp\""},
      {L"<a v=\" two  blanks \t\"/>", L"a v=\" two  blanks \t\""},
      // Text before the first child is allowed; comments and instructions anywhere.
      {L"<a>text &lt;kept&gt;<b/><!-- c --><?pi x?><c></c></a><!-- end -->", L"a(b,c)"},
      {L"<a>\n  <b/>\n</a>\n", L"a(b)"},
      // A hyphen or a full stop ends a name; names may use ":" "_" digits and any letters.
      {L"<ns:a_1 x:y=\"1\"/>", L"ns:a_1 x:y=\"1\""},
      {L"<\u7A97\u53E3 \u5C5E\u6027=\"\u503C\"/>", L"\u7A97\u53E3 \u5C5E\u6027=\"\u503C\""},
      {L"<a></a ><b></ b>", L"a;b"},
      {L"", L""},
      {L"  \r\n ", L""},
      {L"<!-- only a comment -->", L""},
      // A comment ends at "-->", whatever it holds before.
      {L"<a><!-- x -> y <b/> --><b/></a>", L"a(b)"},
      // Document types and other declarations are skipped whole: an internal subset with nested
      // brackets, and quoted strings, comments and instructions that hold "]" and ">". Entities
      // they declare are not expanded.
      {L"<?xml version=\"1.0\"?>\n<!DOCTYPE Window>\n<Window><Box/></Window>", L"Window(Box)"},
      {L"<!DOCTYPE html PUBLIC \"-//A//DTD B//EN\" 'c>d'><a/>", L"a"},
      {L"<!DOCTYPE Window [\n <!ENTITY lol \"lol\">\n <!ENTITY lol2 \"&lol;&lol;\">\n"
       L" <!ENTITY % p '<!ENTITY q \"]>\">'> %p;\n <!ATTLIST Box x CDATA \"[]\">\n"
       L" <!-- ]> --> <?pi ]> ?> [<!ELEMENT x ANY>]\n]>\n<Window t=\"&lol2;\"><Box t=\"&lol;&amp;\"/></Window>",
       L"Window t=\"&lol2;\"(Box t=\"&lol;&\")"},
      {L"<a><![CDATA[ <b> ]> ]]><c/></a>", L"a(c)"},
      {L"<a><!ELEMENT b ANY><c/></a>", L"a(c)"},
      // One that never ends takes the rest of the text with it.
      {L"<!DOCTYPE Window [ <!ENTITY a \"b\"> <Window><Box/></Window>", L""},
      {L"<!DOCTYPE Window \"<Window/>", L""},
      // A closing tag after the document element that no element opened (skins made for earlier
      // launchers carry one written twice) ends the document; the rest is not read.
      {L"<Window><Box/></Window></Window>", L"Window(Box)"},
      {L"<a><b/></a>\n</a></Window> tail <c x='1'> <d/> <!-- <e/>", L"a(b)"},
  };
  ui::MarkupParser parser;
  for (const ParseCase& c : cases) {
    EXPECT_TRUE(parser.LoadFromText(c.markup)) << Narrow(c.markup) << ": " << Narrow(parser.GetErrorText());
    EXPECT_EQ(Dump(parser), c.tree) << Narrow(c.markup);
    EXPECT_STREQ(parser.GetErrorText(), L"");
  }
}

// The documents the end of the text closed are told apart: a skin file that is one was cut.
TEST(MarkupParser, ADocumentThatEndsUnclosedIsMarked) {
  const struct {
    const wchar_t* markup;
    bool unclosed;
  } cases[] = {
      {L"<Window><Box/>", true},   {L"<Window>", true},          {L"<Window><Box>tex", true},
      {L"<Window>\n  <Box/>\n", true}, {L"<a>\n  <b/>\n</a>\n", false}, {L"<a/><b/>", false},
      {L"<a></a><!-- the e", false},   {L"", false},          {L"<a><b/></a></a>", false},
  };
  ui::MarkupParser parser;
  for (const auto& c : cases) {
    ASSERT_TRUE(parser.LoadFromText(c.markup)) << Narrow(c.markup);
    EXPECT_EQ(parser.EndsUnclosed(), c.unclosed) << Narrow(c.markup);
  }
  // A failed load holds no document, closed or not.
  ASSERT_TRUE(parser.LoadFromText(L"<Window>"));
  EXPECT_FALSE(parser.LoadFromText(L"<Window><Box></Label></Window>"));
  EXPECT_FALSE(parser.EndsUnclosed());
}

struct FailureCase {
  const wchar_t* markup;
  const wchar_t* error;
  const wchar_t* location;
};

TEST(MarkupParser, MalformedDocumentsFailWithTheirPlace) {
  const FailureCase cases[] = {
      {L"text", L"Expected start tag", L"text"},
      {L"\uFEFF<a/>", L"Expected start tag", L"\uFEFF<a/>"},
      {L"<a><b/>text</a>", L"Expected start tag", L"text</a>"},
      {L"<a><b/></a>tail", L"Expected start tag", L"tail"},
      // A closing tag before any element.
      {L"</b><a/>", L"Unmatched closing tag", L"</b><a/>"},
      {L"<?xml version=\"1.0\"?><!-- x --> </Window>", L"Unmatched closing tag", L"</Window>"},
      {L"<a></b>", L"Unmatched closing tag", L"b>"},
      {L"<ab></abc>", L"Unmatched closing tag", L"c>"},
      {L"<abc></ab>", L"Unmatched closing tag", L"ab>"},
      {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
      {L"<a x/>", L"Error while parsing attributes", L"/>"},
      {L"<a-b/>", L"Error while parsing attributes", L"/>"},
      {L"<a x=\"1/>", L"Error while parsing attribute string", L""},
      {L"<a", L"Error parsing element name", L""},
      {L"<a x=\"1\"", L"Expected start-tag closing", L""},
      {L"<a/x>", L"Expected start-tag closing", L"/x>"},
      // Truncated below the document element's children.
      {L"<a><b><c>", L"Expected end-tag start", L""},
      {L"<a><b><c/>", L"Expected start tag", L""},
      {L"<a/><b><c/>", L"Expected start tag", L""},
  };
  ui::MarkupParser parser;
  for (const FailureCase& c : cases) {
    ASSERT_TRUE(parser.LoadFromText(L"<ok/>"));
    EXPECT_FALSE(parser.LoadFromText(c.markup)) << Narrow(c.markup);
    EXPECT_STREQ(parser.GetErrorText(), c.error) << Narrow(c.markup);
    EXPECT_STREQ(parser.GetErrorLocation(), c.location) << Narrow(c.markup);
    EXPECT_FALSE(parser.GetRoot().IsValid()) << "a failed load keeps no document";
  }
}

TEST(MarkupParser, ErrorLocationIsCutAt49Characters) {
  ui::MarkupParser parser;
  const std::wstring tail(200, L'x');
  EXPECT_FALSE(parser.LoadFromText((L"<a/>" + tail).c_str()));
  EXPECT_EQ(std::wstring(parser.GetErrorLocation()), tail.substr(0, 49));
}

TEST(MarkupParser, NestingIsLimited) {
  ui::MarkupParser parser;
  auto nested = [](int depth) {
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += L"<Box>";
    for (int i = 0; i < depth; ++i) text += L"</Box>";
    return text;
  };
  EXPECT_TRUE(parser.LoadFromText(nested(ui::MarkupParser::kMaxDepth).c_str()));
  EXPECT_FALSE(parser.LoadFromText(nested(ui::MarkupParser::kMaxDepth + 1).c_str()));
  EXPECT_STREQ(parser.GetErrorText(), L"Elements nested too deeply");
  // Far deeper than any stack would take, and unclosed.
  std::wstring hostile;
  for (int i = 0; i < 200000; ++i) hostile += L"<a x=\"1\">";
  EXPECT_FALSE(parser.LoadFromText(hostile.c_str()));
  EXPECT_STREQ(parser.GetErrorText(), L"Elements nested too deeply");
}

TEST(MarkupParser, NodesWalkTheTreeAndReadAttributes) {
  ui::MarkupParser parser;
  ASSERT_TRUE(parser.LoadFromText(L"<Window a=\"1\" b=\"2\" a=\"3\"><Box><Label/></Box><HBox/></Window>"));
  ui::MarkupNode root = parser.GetRoot();
  ASSERT_TRUE(root.IsValid());
  EXPECT_FALSE(root.GetParent().IsValid());
  EXPECT_FALSE(root.GetSibling().IsValid());
  EXPECT_EQ(root.GetAttributeCount(), 3);
  EXPECT_STREQ(root.GetAttributeValue(L"a"), L"3");  // the last of a repeated name
  EXPECT_STREQ(root.GetAttributeValue(L"b"), L"2");
  EXPECT_EQ(root.GetAttributeValue(L"c"), nullptr);
  EXPECT_EQ(root.GetAttributeValue(static_cast<const wchar_t*>(nullptr)), nullptr);
  EXPECT_STREQ(root.GetAttributeName(3), L"");
  EXPECT_STREQ(root.GetAttributeValue(-1), L"");

  ui::MarkupNode box = root.GetChild();
  EXPECT_STREQ(box.GetName(), L"Box");
  EXPECT_EQ(box.GetAttributeCount(), 0);
  EXPECT_STREQ(box.GetChild().GetName(), L"Label");
  EXPECT_FALSE(box.GetChild().HasChildren());
  EXPECT_STREQ(box.GetChild().GetParent().GetName(), L"Box");
  EXPECT_EQ(box.GetChild().GetParent().GetParent().GetName(), root.GetName());
  EXPECT_STREQ(box.GetSibling().GetName(), L"HBox");
  EXPECT_FALSE(box.GetSibling().GetSibling().IsValid());

  // A parsed document can be walked again; a node of a replaced one reads nothing.
  EXPECT_EQ(Dump(parser), Dump(parser));
  ASSERT_TRUE(parser.LoadFromText(L"<Other x=\"y\"/>"));
  EXPECT_FALSE(box.IsValid());
  EXPECT_STREQ(root.GetName(), L"");
  EXPECT_EQ(root.GetAttributeCount(), 0);
  EXPECT_EQ(root.GetAttributeValue(L"a"), nullptr);
  EXPECT_FALSE(ui::MarkupNode().GetChild().IsValid());

  // A text of the document held may be loaded as the next document.
  ASSERT_TRUE(parser.LoadFromText(L"<a v=\"&lt;b x=&quot;1&quot;/&gt;\"/>"));
  ASSERT_TRUE(parser.LoadFromText(parser.GetRoot().GetAttributeValue(L"v")));
  EXPECT_EQ(Dump(parser), L"b x=\"1\"");
}

TEST(MarkupParser, OnlyTheFirst64AttributesAreSeen) {
  std::wstring markup = L"<a";
  for (int i = 0; i < 70; ++i) markup += L" n" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
  markup += L"><b/></a>";
  ui::MarkupParser parser;
  ASSERT_TRUE(parser.LoadFromText(markup.c_str()));
  ui::MarkupNode root = parser.GetRoot();
  ASSERT_EQ(root.GetAttributeCount(), 64);
  EXPECT_STREQ(root.GetAttributeName(63), L"n63");
  EXPECT_STREQ(root.GetAttributeValue(63), L"63");
  EXPECT_STREQ(root.GetChild().GetName(), L"b");
}

TEST(MarkupParser, LargeDocumentsGrowTheTable) {
  std::wstring markup = L"<Window>";
  for (int i = 0; i < 5000; ++i) markup += L"<Control name=\"c" + std::to_wstring(i) + L"\"/>";
  ui::MarkupParser parser;
  ASSERT_TRUE(parser.LoadFromText(markup.c_str()));
  int count = 0;
  std::wstring last;
  for (ui::MarkupNode node = parser.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling(), ++count)
    last = node.GetAttributeValue(L"name");
  EXPECT_EQ(count, 5000);
  EXPECT_EQ(last, L"c4999");

  // A value of a million entities decodes in place, to the length a value may have.
  std::wstring huge = L"<a v=\"";
  for (int i = 0; i < 1000000; ++i) huge += L"&amp;";
  ASSERT_TRUE(parser.LoadFromText((huge + L"\" w=\"1\"/>").c_str()));
  EXPECT_EQ(std::wstring(parser.GetRoot().GetAttributeValue(L"v")), std::wstring(ui::kMaxTextLength, L'&'));
  EXPECT_STREQ(parser.GetRoot().GetAttributeValue(L"w"), L"1");
}

// A value is a skin's text: megabytes, or tens of thousands of lines, are cut to what a text may
// be, and what is cut stays out of the attributes around it.
TEST(MarkupParser, LongValuesAreCut) {
  std::wstring lines;
  for (int i = 0; i < 50000; ++i) lines += L"a x=&quot;1&quot; \n";
  const std::wstring megabytes(5 * 1024 * 1024, L'x');
  ui::MarkupParser parser;
  ASSERT_TRUE(parser.LoadFromText((L"<Window a=\"" + megabytes + L"\" b=\"" + lines + L"\" c=\"3\"><Box/></Window>").c_str()));
  const ui::MarkupNode root = parser.GetRoot();
  ASSERT_EQ(root.GetAttributeCount(), 3);
  EXPECT_EQ(std::wstring(root.GetAttributeValue(L"a")), megabytes.substr(0, ui::kMaxTextLength));
  const std::wstring b = root.GetAttributeValue(L"b");
  EXPECT_EQ(b.size(), ui::kMaxTextLines * 9 - 1);
  EXPECT_EQ(b.substr(0, 9), L"a x=\"1\" \n");
  EXPECT_STREQ(root.GetAttributeValue(L"c"), L"3");
  EXPECT_STREQ(root.GetChild().GetName(), L"Box");
}

TEST(MarkupParser, Utf8BytesAreConverted) {
  ui::MarkupParser parser;
  // A byte-order mark is skipped, invalid bytes are replaced, a zero byte ends the text.
  const std::string bytes = "\xEF\xBB\xBF<a t=\"\xE6\x97\xA5\xFF\"/>";
  ASSERT_TRUE(parser.LoadFromUtf8(bytes.data(), bytes.size()));
  EXPECT_EQ(Dump(parser), L"a t=\"\u65E5\uFFFD\"");
  const std::string zero("<a/>\0garbage", 12);
  EXPECT_TRUE(parser.LoadFromUtf8(zero.data(), zero.size()));
  EXPECT_EQ(Dump(parser), L"a");
  EXPECT_TRUE(parser.LoadFromUtf8(nullptr, 0));
  EXPECT_FALSE(parser.GetRoot().IsValid());
}

class MarkupFileTest : public testing::Test {
 protected:
  void TearDown() override { ui::GlobalResources::SetResourcePath(saved_resource_path_); }

  std::wstring Write(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = dir_.Join(name);
    FILE* file = _wfopen(path.c_str(), L"wb");
    EXPECT_NE(file, nullptr);
    if (!file) return path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return path;
  }

  testing_support::TempDir dir_;
  const std::wstring saved_resource_path_ = ui::GlobalResources::GetResourcePath();
};

TEST_F(MarkupFileTest, FilesAreReadUpToTheirSizeLimit) {
  ui::MarkupParser parser;
  const std::string head = "<Window/>";
  const size_t limit = ui::MarkupParser::kMaxFileSize;
  EXPECT_TRUE(parser.LoadFromFile(Write(L"limit.xml", head + std::string(limit - head.size(), ' '))));
  EXPECT_EQ(Dump(parser), L"Window");

  struct Case {
    const wchar_t* name;
    std::string bytes;
    const wchar_t* error;
  };
  const Case failures[] = {
      {L"empty.xml", "", L"File is empty"},
      {L"large.xml", head + std::string(limit - head.size() + 1, ' '), L"File too large"},
      {L"bad.xml", "<Window", L"Error parsing element name"},
  };
  for (const Case& c : failures) {
    EXPECT_FALSE(parser.LoadFromFile(Write(c.name, c.bytes)));
    EXPECT_STREQ(parser.GetErrorText(), c.error);
  }
  EXPECT_FALSE(parser.LoadFromFile(dir_.Join(L"missing.xml")));
  EXPECT_STREQ(parser.GetErrorText(), L"Error opening file");
  EXPECT_STREQ(parser.GetErrorLocation(), L"");
}

TEST_F(MarkupFileTest, RelativePathsComeFromTheResourcePathAndAMarkMayLead) {
  Write(L"main.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Window><Box/></Window>\r\n");
  ui::GlobalResources::SetResourcePath(dir_.path());
  ui::MarkupParser parser;
  ASSERT_TRUE(parser.LoadFromFile(L"main.xml")) << Narrow(parser.GetErrorText());
  EXPECT_EQ(Dump(parser), L"Window(Box)");
  ASSERT_TRUE(parser.LoadFromFile(dir_.Join(L"main.xml")));
  EXPECT_EQ(Dump(parser), L"Window(Box)");
}

}  // namespace
