/*
 * Puts a copy of the built skin archive into the test's working folder and starts the UI resources
 * on it. The order matters: the copy has to be there before the archive is opened, and the archive
 * open before the resources start.
 */
#include "support/launcher_skin_fixture.h"

#include <windows.h>

#include "app/context/skin_archive.h"
#include "support/test_paths.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"

void LauncherSkinTest::SetUp() {
  WorkingFolderTest::SetUp();
  ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"skin\\skin.zip").c_str(), PathOf(L"resources.zip").c_str(), FALSE));
  OpenSkinArchive();
  ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", L"en");
  ui::DpiScaler::Instance().SetForTesting(100, false);
}

// Undoes SetUp backwards: the archive is closed only after the resources started on it are shut
// down.
void LauncherSkinTest::TearDown() {
  ui::GlobalResources::Shutdown();
  ui::GlobalResources::RemoveAllColors();
  ui::GlobalResources::RemoveAllClasses();
  ui::LanguageTable::Instance().Clear();
  CloseSkinArchive();
  WorkingFolderTest::TearDown();
}

void LauncherSkinTest::SwitchLanguage(const std::wstring& code) {
  ui::GlobalResources::SetLanguageCode(code);
  HGLOBAL block = ui::GlobalResources::ReadZipItem(L"resources\\lang\\" + code + L".ini");
  ASSERT_NE(block, nullptr);
  ui::LanguageTable::Instance().LoadMemory(block);
  GlobalFree(block);
}
