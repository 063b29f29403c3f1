#pragma once

#include <string>

#include "support/context_fixture.h"

// A working-folder test with the launcher's own skin archive (the one the build makes) opened as
// resources.zip and the UI resources started on it in a language: the launcher's windows and
// pages can be built from their real skin files.
class LauncherSkinTest : public WorkingFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads another language file of the archive (its code, such as L"tr").
  void SwitchLanguage(const std::wstring& code);
};
