// Opening the skin archive: resources.zip through its copy, else the embedded archive.
#include "app/context/skin_archive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/context_fixture.h"
#include "support/test_paths.h"

namespace {

class SkinArchiveTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    CloseSkinArchive();
    WorkingFolderTest::TearDown();
  }

  void PlaceFixture(const wchar_t* fixture, const wchar_t* relative) {
    std::wstring source = testing_support::SourcePath(L"tests\\fixtures\\skin\\") + fixture;
    ASSERT_TRUE(CopyFileW(source.c_str(), PathOf(relative).c_str(), FALSE));
  }

  std::string OpenedSource() {
    std::string text;
    SkinArchive* archive = CurrentSkinArchive();
    if (!archive || !archive->ReadItem("resources/source.txt", text)) return "<none>";
    return text;
  }
};

TEST_F(SkinArchiveTest, WithoutResourcesZipTheEmbeddedArchiveIsRead) {
  OpenSkinArchive();
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
  EXPECT_EQ(OpenedSource(), "embedded");
  std::string ini;
  EXPECT_TRUE(CurrentSkinArchive()->ReadItem("resources/lang/en.ini", ini));
  EXPECT_EQ(ini, "STRING_A = A\n");
  EXPECT_FALSE(CurrentSkinArchive()->ReadItem("resources/lang/xx.ini", ini));
}

TEST_F(SkinArchiveTest, FirstStartWithoutUpdateFolderStillReadsResourcesZipThroughItsCopy) {
  PlaceFixture(L"resources.zip", L"resources.zip");
  ASSERT_FALSE(Exists(L"update"));
  OpenSkinArchive();
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(OpenedSource(), "resources.zip");
  EXPECT_EQ(ReadFile(L"update\\tmp_resources.zip"), ReadFile(L"resources.zip"));
  // The original stays free for an update to replace it while the archive is open.
  EXPECT_TRUE(DeleteFileW(PathOf(L"resources.zip").c_str()));
}

TEST_F(SkinArchiveTest, ReopeningReplacesTheOpenCopy) {
  PlaceFixture(L"resources.zip", L"resources.zip");
  OpenSkinArchive();
  OpenSkinArchive();  // the open copy is overwritten by the new one
  EXPECT_EQ(OpenedSource(), "resources.zip");
  DeleteFileW(PathOf(L"resources.zip").c_str());
  OpenSkinArchive();
  EXPECT_EQ(OpenedSource(), "embedded");
}

TEST_F(SkinArchiveTest, ResourcesZipThatIsNoArchiveFallsBackToTheEmbeddedOne) {
  WriteFile(L"resources.zip", "this is not a zip archive");
  OpenSkinArchive();
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
  EXPECT_EQ(OpenedSource(), "embedded");
}

TEST_F(SkinArchiveTest, DamagedItemIsNotReturned) {
  PlaceFixture(L"damaged.zip", L"resources.zip");
  OpenSkinArchive();
  ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(OpenedSource(), "<none>");
}

TEST(SkinArchiveMemoryTest, TruncatedArchiveInMemoryIsRefused) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"RESOURCES");
  ASSERT_NE(found, nullptr);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  DWORD size = SizeofResource(nullptr, found);
  EXPECT_NE(SkinArchive::OpenMemory(bytes, size), nullptr);
  EXPECT_EQ(SkinArchive::OpenMemory(bytes, size / 2), nullptr);
  EXPECT_EQ(SkinArchive::OpenMemory(bytes, 0), nullptr);
}

}  // namespace
