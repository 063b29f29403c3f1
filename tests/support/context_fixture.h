#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_paths.h"

// A test whose current folder is a fresh temporary folder holding an empty "save" folder: the
// launcher's working folders (.\save, .\update) are relative to the current folder.
class WorkingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of the temporary folder, by a path relative to it.
  std::wstring PathOf(const std::wstring& relative) const { return folder_.Join(relative); }
  void WriteFile(const std::wstring& relative, const std::string& content) const;
  // The whole file; "<missing>" when it cannot be read.
  std::string ReadFile(const std::wstring& relative) const;
  bool Exists(const std::wstring& relative) const;

  testing_support::TempDir folder_;

 private:
  std::wstring previous_folder_;
};
