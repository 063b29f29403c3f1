#include "support/launcher_fonts.h"

#include <string>

#include "app/records/language_tables.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "ui/core/global_resources.h"

namespace testing_support {

namespace {

// Rows of the font tables of the CJK sans (regular, bold).
constexpr int kRegularRow = 2;
constexpr int kBoldRow = 3;

// The files' bytes, kept for the process: memory fonts must outlive their use.
const std::string& FontBytes(const wchar_t* file) {
  static std::string regular = ReadFileBytes(BinaryPath(std::wstring(L"src\\fonts\\") + kFontFileNames[kRegularRow]));
  static std::string bold = ReadFileBytes(BinaryPath(std::wstring(L"src\\fonts\\") + kFontFileNames[kBoldRow]));
  return file == kFontFileNames[kRegularRow] ? regular : bold;
}

}  // namespace

void UseLauncherFonts() {
  for (int row : {kRegularRow, kBoldRow}) {
    const std::string& bytes = FontBytes(kFontFileNames[row]);
    ui::GlobalResources::AddMemoryFont(bytes.data(), bytes.size());
  }
  // Faces 1-3 "system" (regular, bold, italic), 4-6 "button".
  const wchar_t* faces[] = {kFontFaceNames[kRegularRow], kFontFaceNames[kBoldRow], kFontFaceNames[kRegularRow]};
  for (int index = 1; index <= 6; ++index) ui::GlobalResources::SetProbedFontFace(index, faces[(index - 1) % 3]);
}

void StopUsingLauncherFonts() {
  for (int index = 1; index <= 6; ++index) ui::GlobalResources::SetProbedFontFace(index, L"");
}

}  // namespace testing_support
