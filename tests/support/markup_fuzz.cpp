/*
 * Supplies seed texts and a repeatable loop that feeds mutated copies of them to a test's check.
 * Each seed list is a function-local static, built on first use and then kept, so the returned
 * references stay valid. A test picks a list, passes it to RunMarkupFuzz with its own check, and
 * calls ForgetBuiltSkins at its end if it built skins.
 */
#include "support/markup_fuzz.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/markup_mutator.h"
#include "ui/core/global_resources.h"
#include "ui/core/global_resources_markup.h"

namespace testing_support {

// The seeds are not all well formed to begin with: the third has an undefined entity and a
// processing instruction without content, so even light mutations start near the parser's error
// paths.
const std::vector<std::string>& SkinSeeds() {
  static const std::vector<std::string> seeds = {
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
      // The tree, the virtual list and child boxes (of a missing file and of the fuzz's own).
      "<Window><VBox><TreeView indent=\"8\" scrollselect=\"true\" vscrollbar=\"true\"><TreeNode group=\"g\">"
      "<Label text=\"n\"/></TreeNode></TreeView><VirtualListBox holdend=\"true\" scrollselect=\"TRUE\">"
      "<ListContainerElement/></VirtualListBox><ChildBox xmlfile=\"self.xml\"><Control/></ChildBox>"
      "<ChildBox xmlfile=\"part.xml\"/><ChildBox xmlfile=\"none.xml\"/></VBox></Window>",
      // A document type whose entities would grow without end, with brackets and ">" in its
      // strings, comments and instructions; a CDATA section.
      "<?xml version=\"1.0\"?>\n<!DOCTYPE Window [\n  <!ENTITY lol \"lol\">\n  <!ENTITY lol2 \"&lol;&lol;&lol;\">\n"
      "  <!ENTITY % p '<!ENTITY q \"]>\">'> %p;\n  <!-- ]> --> <?pi ]> ?> [<!ELEMENT x ANY>]\n]>\n"
      "<Window><VBox><Label text=\"&lol2;\"/><![CDATA[ <b> ]]><Button/></VBox></Window>\n",
  };
  return seeds;
}

// Line ends differ between the two seeds, CR LF in the first and LF alone in the second, which
// also has a doubled equals sign and a commented-out entry.
const std::vector<std::string>& LanguageSeeds() {
  static const std::vector<std::string> seeds = {
      "\xEF\xBB\xBF; the launcher's texts\r\nSTRING_TITLE = Game Launcher\r\nSTRING_CONFIRM = OK\r\n"
      "STRING_ERROR_SKIN_FILE = The skin file %ls could not be loaded.\\nThe launcher uses its own.\r\n",
      "STRING_TITLE = \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\nSTRING_CONFIRM == \xD9\x85\xD9\x88\xD8\xA7\xD9\x81\xD9\x82\n"
      ";STRING_OLD = gone\nSTRING_LINK_FAQ = \xE0\xB8\x8A\xE0\xB9\x88\xE0\xB8\xA7\xE0\xB8\xA2\xE0\xB9\x80\xE0\xB8\xAB\xE0\xB8\xA5\xE0\xB8\xB7\xE0\xB8\xAD\n",
  };
  return seeds;
}

// The second seed holds values of unexpected shape: a number and a null among the override
// objects, the same key twice, and a number and an array where the first seed has title strings.
const std::vector<std::string>& SettingsSeeds() {
  static const std::vector<std::string> seeds = {
      "{\n\t\"Titles\": {\"en\": {\"title_main\": \"READY FOR\\nADVENTURE\", \"title_sub\": \"Play\"},\n"
      "\t\t\"ja\": {\"title_main\": \"\xE5\x86\x92\xE9\x99\xBA\", \"title_sub\": \"\"}},\n"
      "\t\"Privacy\": {\"en\": \"https://example.test/privacy\"},\n\t\"Service\": \"\",\n"
      "\t\"Forum\": {\"en\": [{\"name\": \"website\", \"url\": \"https://example.test/\", "
      "\"NormalImage\": \"../menu/link_website_normal.png\", \"HotImage\": \"../menu/link_website_hot.png\", "
      "\"Tooltips\": \"STRING_LINK_WEBSITE\"},]},\n"
      "\t\"FAQ\": {\"NormalImage\": \"../menu/link_faq_normal.png\", \"HotImage\": \"../menu/link_faq_hot.png\",\n"
      "\t\t\"en\": {\"url\": \"https://example.test/faq\", \"Tooltips\": \"STRING_LINK_FAQ\"},},\n}\n",
      "// a channel's settings\n{\"OverwriteStrings\": [{\"key\": \"STRING_TITLE\", \"value\": \"Tolv\"}, 7, null],\n"
      "\"OverwriteStrings\": [{\"key\": \"STRING_CONFIRM\", \"value\": \"\\u00c9\"}],\n"
      "\"Titles\": {\"title_main\": 12.5, \"title_sub\": [true, false]}, \"Forum\": [{\"name\": \"x\"}]}",
  };
  return seeds;
}

// These tables outlive a single test, so a colour or class left by one test's skin could otherwise
// still be found under the same name by the next.
void ForgetBuiltSkins() {
  ui::ClearMarkupCache();
  ui::GlobalResources::RemoveAllFonts();
  ui::GlobalResources::RemoveAllColors();
  ui::GlobalResources::RemoveAllClasses();
  ui::GlobalResources::SetResourcePath(L"");
}

// The seeds must not be empty when there is anything to run, because the index is taken modulo
// their number. With the five skin seeds, input 7 is made from index 2, the third one.
void RunMarkupFuzz(const std::vector<std::string>& seeds, size_t iterations,
                   const std::function<void(const std::string& input)>& check) {
  // When set, the variable replaces the caller's count, downwards as well as upwards; text that is
  // not a number parses as 0, and then no input is run.
  if (const char* value = getenv("LAUNCHER_FUZZ_ITERATIONS")) iterations = strtoul(value, nullptr, 10);
  MarkupMutator mutator(20261212);
  // HasFailure covers the whole current test, so an expectation that failed before this call also
  // keeps the loop from starting.
  for (size_t i = 0; i < iterations && !testing::Test::HasFailure(); ++i) {
    const std::string input = mutator.Mutate(seeds[i % seeds.size()]);
    // The number in the trace identifies the input, but the mutator's random state carries over
    // from one input to the next: to get input 12 again, the loop has to run from 0 through 12
    // with the same seeds.
    SCOPED_TRACE("fuzz input " + std::to_string(i));
    check(input);
  }
}

}  // namespace testing_support
