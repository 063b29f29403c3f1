/*
 * Builds one control of each text kind from markup, opens the tree in a real window and checks the
 * types, nesting and attributes that came out. The options are checked last: they must have joined
 * their group at opening, and activating one must clear the other.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "ui/controls/button/button.h"
#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window_test_kit.h"

namespace {

// A small skin of every text control, built by the markup builder into a real window.
constexpr wchar_t kSkin[] =
    L"<VBox name=\"root\">"
    L"<Label name=\"label\" text=\"Hello\" textpadding=\"4,2\"/>"
    L"<LabelBox name=\"label_box\" height=\"20\"><Control name=\"inner\"/></LabelBox>"
    L"<Button name=\"button\" text=\"Go\" align=\"right\" width=\"60\" height=\"20\"/>"
    L"<ButtonBox name=\"button_box\" height=\"20\"/>"
    L"<CheckBox name=\"check\" selected=\"true\" width=\"60\" height=\"20\"/>"
    L"<CheckBoxBox name=\"check_box\" height=\"20\"/>"
    L"<Option name=\"o1\" group=\"g\" selected=\"true\" width=\"60\" height=\"20\"/>"
    L"<OptionBox name=\"o2\" group=\"g\" height=\"20\"/>"
    L"</VBox>";

TEST(MarkupControls, ElementsMakeTheirFormsAndOptionsJoinTheirGroupAtBinding) {
  controls_test::RegisterTestResources();
  ui::MarkupBuilder builder;
  ui::Control* root = builder.Create(kSkin, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(root, nullptr);
  window_test::TestWindow window;
  window.shadow().SetAttached(false);
  // Binds the built tree to the window, which is when the two options join group "g".
  ASSERT_TRUE(window.Open(root, RECT{100, 100, 300, 400}, false));
  // Null for a missing name, which makes the casts below null too and fails their checks.
  auto find = [&window](const wchar_t* name) { return window.FindControlByName(name); };

  EXPECT_NE(dynamic_cast<ui::Label*>(find(L"label")), nullptr);
  EXPECT_NE(dynamic_cast<ui::LabelBox*>(find(L"label_box")), nullptr);
  // A box form takes child elements, and the child must name the box as its parent.
  EXPECT_EQ(find(L"inner")->GetParent(), find(L"label_box"));
  EXPECT_NE(dynamic_cast<ui::Button*>(find(L"button")), nullptr);
  EXPECT_NE(dynamic_cast<ui::ButtonBox*>(find(L"button_box")), nullptr);
  EXPECT_NE(dynamic_cast<ui::CheckBox*>(find(L"check")), nullptr);
  EXPECT_NE(dynamic_cast<ui::CheckBoxBox*>(find(L"check_box")), nullptr);
  auto* o1 = dynamic_cast<ui::Option*>(find(L"o1"));
  auto* o2 = dynamic_cast<ui::OptionBox*>(find(L"o2"));
  // Fatal, unlike the checks above, because both pointers are used further down.
  ASSERT_NE(o1, nullptr);
  ASSERT_NE(o2, nullptr);

  const RECT padding = dynamic_cast<ui::Label*>(find(L"label"))->GetTextPadding();
  // "4,2" gives left and top; the two sides left out are 0.
  const RECT expected_padding = {4, 2, 0, 0};
  EXPECT_TRUE(EqualRect(&padding, &expected_padding));
  // The mask keeps just the alignment bits. Only DT_RIGHT may remain, so align="right" must also
  // clear any centring, while other style bits are ignored.
  EXPECT_EQ(dynamic_cast<ui::Button*>(find(L"button"))->GetTextStyle() & (DT_CENTER | DT_RIGHT | DT_VCENTER),
            static_cast<UINT>(DT_RIGHT));
  EXPECT_TRUE(dynamic_cast<ui::CheckBox*>(find(L"check"))->IsSelected());
  ASSERT_NE(window.GetOptionGroup(L"g"), nullptr);
  // Members stand in markup order, plain and box form in one list of their common base.
  EXPECT_EQ(*window.GetOptionGroup(L"g"), (std::vector<ui::Control*>{o1, o2}));
  // The selection given in the markup survives the joining.
  EXPECT_TRUE(o1->IsSelected());
  // The box form is activated and the plain one must let go, so the group works across both forms.
  o2->Activate();
  EXPECT_FALSE(o1->IsSelected());
  EXPECT_TRUE(o2->IsSelected());
  window.Destroy();
}

}  // namespace
