/*
 * Fills a set of hooks and checks that they share state with the framework: a language code set on
 * one side is read on the other, and texts come from the language table. Both are global, so the
 * fixture restores the code and empties the table after a test.
 */
#include "app/context/language_hooks.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"

namespace {

class LanguageHooksTest : public testing::Test {
 protected:
  void TearDown() override {
    ui::GlobalResources::SetLanguageCode(saved_code_);
    ui::LanguageTable::Instance().Clear();
  }

  // Read when the fixture is built, before the test body changes the code.
  const std::wstring saved_code_ = ui::GlobalResources::GetLanguageCode();
};

TEST_F(LanguageHooksTest, HooksReachTheFrameworksCodeAndTexts) {
  UiHooks hooks;
  FillLanguageHooks(hooks);
  ASSERT_TRUE(hooks.getLanguageCode && hooks.setLanguageCode && hooks.languageString);
  EXPECT_FALSE(hooks.reloadResources) << "reloading belongs to the framework's start-up";

  hooks.setLanguageCode(L"pt_BR");
  EXPECT_EQ(ui::GlobalResources::GetLanguageCode(), L"pt_BR");
  ui::GlobalResources::SetLanguageCode(L"ja");
  EXPECT_EQ(hooks.getLanguageCode(), L"ja");

  const char text[] = "STRING_ERROR_UPDATE = Update failed\\nTry again";
  // The terminating zero is left out, so the loader has to go by the size of the block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(text) - 1);
  ASSERT_NE(block, nullptr);
  memcpy(GlobalLock(block), text, sizeof(text) - 1);
  GlobalUnlock(block);
  ui::LanguageTable::Instance().LoadMemory(block);
  GlobalFree(block);
  EXPECT_EQ(hooks.languageString(L"STRING_ERROR_UPDATE"), L"Update failed\nTry again");
  EXPECT_EQ(hooks.languageString(L"STRING_MISSING"), L"STRING_MISSING");
}

}  // namespace
