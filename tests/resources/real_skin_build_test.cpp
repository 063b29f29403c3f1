// The launcher's own skin, from the archive the build makes, through the resource manager and
// the builder: global.xml fills the tables, and each window file gives a tree. Elements whose
// control types are not built yet are skipped with their subtree; the test prints them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/context/skin_archive.h"
#include "support/context_fixture.h"
#include "support/test_paths.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window.h"

namespace {

class RealSkinBuildTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"skin\\skin.zip").c_str(), PathOf(L"resources.zip").c_str(), FALSE));
    OpenSkinArchive();
    ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  }
  void TearDown() override {
    ui::GlobalResources::Shutdown();
    ui::GlobalResources::RemoveAllColors();
    ui::GlobalResources::RemoveAllClasses();
    ui::LanguageTable::Instance().Clear();
    WorkingFolderTest::TearDown();
  }
};

TEST_F(RealSkinBuildTest, GlobalXmlFillsTheTables) {
  EXPECT_EQ(ui::GlobalResources::GetColor(L"white"), 0xFFFFFFFFu);
  EXPECT_NE(ui::GlobalResources::GetFont(L""), nullptr);
  EXPECT_EQ(ui::GlobalResources::GetFont(L""), ui::GlobalResources::GetFont(L"system_14"));
  EXPECT_NE(ui::LanguageTable::Instance().GetString(L"STRING_CONFIRM"), L"");
}

TEST_F(RealSkinBuildTest, WindowFilesBuildSkippingOnlyTypesNotBuiltYet) {
  // The application makes these itself through its create-control callback.
  const std::set<std::wstring> application_types = {L"CefControl"};
  for (const wchar_t* file : {L"main\\skin.xml", L"msgbox\\skin.xml", L"optionsbox\\skin.xml"}) {
    SCOPED_TRACE(std::string(file, file + wcslen(file)));
    ui::Window window;
    ui::MarkupBuilder builder;
    std::unique_ptr<ui::Control> tree(builder.Create(file, nullptr, &window, nullptr, nullptr));
    ASSERT_NE(tree, nullptr) << builder.parser().GetErrorText();
    for (const ui::MarkupBuildNote& note : builder.notes()) {
      printf("  %ls\n", note.ToString().c_str());
      EXPECT_EQ(note.kind, ui::MarkupBuildNote::Kind::kSkipped);
      const std::wstring name = note.element.substr(note.element.rfind(L'/') + 1);
      const std::wstring type = name.substr(0, name.find(L'['));
      EXPECT_TRUE((ui::ControlFactory::IsFactoryName(type) && !ui::ControlFactory::IsRegistered(type)) ||
                  application_types.count(type))
          << "unexpected note: " << std::string(type.begin(), type.end());
    }
  }
}

}  // namespace
