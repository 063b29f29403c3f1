#include "support/markup_fuzz.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/markup_mutator.h"

namespace testing_support {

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
  };
  return seeds;
}

void RunMarkupFuzz(const std::vector<std::string>& seeds, size_t iterations,
                   const std::function<void(const std::string& input)>& check) {
  if (const char* value = getenv("LAUNCHER_FUZZ_ITERATIONS")) iterations = strtoul(value, nullptr, 10);
  MarkupMutator mutator(20261212);
  for (size_t i = 0; i < iterations && !testing::Test::HasFailure(); ++i) {
    const std::string input = mutator.Mutate(seeds[i % seeds.size()]);
    SCOPED_TRACE("fuzz input " + std::to_string(i));
    check(input);
  }
}

}  // namespace testing_support
