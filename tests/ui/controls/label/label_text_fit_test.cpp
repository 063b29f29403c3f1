// The windows' text-fit check (tests/support/text_fit.h) on labels of a real window: a single line
// is found cut where it is drawn, against the room it may show in, so that a check that passes
// says something.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/text_fit.h"
#include "ui/controls/controls_test_kit.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window_test_kit.h"

namespace {

class LabelTextFit : public testing::Test {
 protected:
  void SetUp() override {
    controls_test::RegisterTestResources();
    window_.shadow().SetAttached(false);
  }
  void TearDown() override {
    window_.Destroy();
    ui::LanguageTable::Instance().Clear();
  }

  window_test::TestWindow window_;
};

TEST_F(LabelTextFit, ASingleLineIsCutWhereItIsDrawnAndNowhereElse) {
  // The height of one line of the test font, from a label that sizes itself to it (to its measure,
  // which holds one pixel more than the line).
  auto* root = new ui::VBox();
  auto* probe = new ui::Label();
  probe->SetText(L"Ag");
  root->Add(probe);
  ASSERT_TRUE(window_.Open(root, RECT{100, 100, 400, 400}, false));
  const int line = probe->GetPos().bottom - probe->GetPos().top - 1;
  ASSERT_GT(line, 10);
  root->Remove(probe);

  struct Case {
    const wchar_t* name;
    int height;
    const wchar_t* padding;
    const wchar_t* align;
    int box_height;  // 0: no box of its own around it
    bool cut;
  };
  const std::wstring pad = L"0,0,0," + std::to_wstring(line);
  const Case cases[] = {
      {L"fits", line + 4, L"0,0,0,0", L"vcenter", 0, false},
      // Drawn past its bottom padding, which clips nothing, and still inside the label.
      {L"over_its_padding", line + 4, L"0,0,0,8", L"left", 0, false},
      {L"taller_than_its_label", line - 5, L"0,0,0,0", L"left", 0, true},
      // Centred in what the padding leaves, so it rises over the label's top.
      {L"centred_above_its_label", line + 4, pad.c_str(), L"vcenter", 0, true},
      {L"below_its_box", line + 4, L"0,0,0,0", L"left", line - 3, true},
  };
  for (const Case& c : cases) {
    auto* label = new ui::Label();
    label->SetName(c.name);
    label->SetText(L"Ag");
    EXPECT_TRUE(label->SetAttribute(L"height", std::to_wstring(c.height)).applied());
    EXPECT_TRUE(label->SetAttribute(L"textpadding", c.padding).applied());
    EXPECT_TRUE(label->SetAttribute(L"align", c.align).applied());
    if (c.box_height == 0) {
      root->Add(label);
      continue;
    }
    auto* box = new ui::VBox();
    EXPECT_TRUE(box->SetAttribute(L"height", std::to_wstring(c.box_height)).applied());
    box->Add(label);
    root->Add(box);
  }

  testing_support::TextFitCheck check(L"labels", &window_);
  std::map<std::wstring, testing_support::TextCut> cuts;
  for (const testing_support::TextCut& cut : check.Measure("en")) cuts[cut.place] = cut;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    const auto found = cuts.find(std::wstring(L"labels: ") + c.name);
    EXPECT_EQ(found != cuts.end(), c.cut) << testing_support::Describe(check.Measure("en"));
    if (found == cuts.end()) continue;
    EXPECT_EQ(found->second.missing_width, 0);
    EXPECT_GT(found->second.missing_height, 0);
  }
  EXPECT_EQ(cuts.at(L"labels: taller_than_its_label").missing_height, 5);
  EXPECT_EQ(cuts.size(), 3u);
}

}  // namespace
