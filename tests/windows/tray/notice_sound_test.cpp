#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "windows/tray/notice_sound.h"

namespace {

using testing_support::TempDir;

// A drive letter no Wine prefix maps.
const wchar_t kUnmappedDrive[] = L"Q:\\sounds\\ready.wav";

TEST(NoticeSound, OnlyAnExistingFileOnALocalDriveIsPlayable) {
  TempDir folder;
  const std::wstring wav = folder.Join(L"ready.wav");
  ASSERT_TRUE(testing_support::WriteFileBytes(wav, std::string("RIFF\x24\0\0\0WAVE", 12)));
  ASSERT_TRUE(CreateDirectoryW(folder.Join(L"sounds").c_str(), nullptr));
  std::wstring forwardSlashes = wav;
  for (wchar_t& c : forwardSlashes) {
    if (c == L'\\') c = L'/';
  }

  struct Case {
    std::wstring path;
    bool playable;
  };
  const Case cases[] = {
      {wav, true},
      {forwardSlashes, true},
      {folder.Join(L"missing.wav"), false},
      {folder.Join(L"sounds"), false},                  // a folder
      {L"ready.wav", false},                            // relative: wherever the folder is
      {L"\\ready.wav", false},                          // the current drive's root
      {L"C:ready.wav", false},                          // relative to the drive's folder
      {L"\\\\server\\share\\ready.wav", false},         // UNC
      {L"//server/share/ready.wav", false},             // UNC with forward slashes
      {L"\\\\?\\UNC\\server\\share\\ready.wav", false},  // UNC behind the long-path prefix
      {L"\\\\?\\" + wav, false},                        // any long-path prefix
      {L"\\\\.\\pipe\\ready", false},                   // a device namespace
      {kUnmappedDrive, false},
      {L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing_support::Narrow(c.path));
    EXPECT_EQ(IsLocalSoundFile(c.path), c.playable);
  }
}

}  // namespace
