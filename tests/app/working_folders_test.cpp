/*
 * Checks that the folder getters return fixed texts, most of them relative to the working folder,
 * and that repeated calls share one buffer.
 */
#include "app/files/working_folders.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/module_path.h"

namespace {

TEST(WorkingFolders, TextsRelativeToTheWorkingFolder) {
  EXPECT_STREQ(GetSaveFolderA(), ".\\save");
  EXPECT_STREQ(GetSaveFolderW(), L".\\save");
  EXPECT_STREQ(GetUpdateFolderA(), ".\\update");
  EXPECT_STREQ(GetUpdateFolderW(), L".\\update");
  EXPECT_STREQ(GetExceptionFolderW(), L".\\exception");
  EXPECT_STREQ(GetPreDownloadFolderA(), ".\\update\\predownload");
  // This one is absolute, and ModuleFolder must end with a separator because the name is appended
  // directly.
  EXPECT_EQ(std::wstring(GetDefaultInstallFolder()), nbase::ModuleFolder() + L"Vornak Game");
}

TEST(WorkingFolders, BuiltOnceAndSharedAcrossThreads) {
  std::vector<const void*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed. Equal pointers, not just equal
  // texts, prove a single shared buffer.
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = GetPreDownloadFolderA(); });
  for (std::thread& thread : threads) thread.join();
  for (const void* pointer : seen) EXPECT_EQ(pointer, seen[0]);
  EXPECT_EQ(GetSaveFolderW(), GetSaveFolderW());
}

}  // namespace
