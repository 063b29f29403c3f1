#pragma once

#include <string>

namespace testing_support {

// The work tree and the build folder as Windows paths (Wine maps the Unix root to Z:).
std::wstring SourcePath(const std::wstring& relative = L"");
std::wstring BinaryPath(const std::wstring& relative = L"");

// A folder of exactly `length` characters (at least 12 more than `start`): `start`, folders in
// folders, and the game's folder, Vornak Game, last: a player's folder nested deep.
std::wstring LongFolder(const std::wstring& start, size_t length);

// A fresh folder under the system temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with a backslash.
  const std::wstring& path() const { return path_; }
  std::wstring Join(const std::wstring& relative) const { return path_ + relative; }

 private:
  std::wstring path_;
};

}  // namespace testing_support
