// The language files of the skin: one per language code, UTF-8, each line a "KEY = text" entry
// the language table accepts, every key of the English file with the same placeholders (the
// texts are filled by literal replacement, so a placeholder missing in one language shows raw).
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/files/file_util.h"
#include "app/records/language_tables.h"
#include "support/test_paths.h"

namespace {

struct LanguageFile {
  std::map<std::string, std::string> texts;
  std::vector<std::string> problems;
};

bool IsUtf8(const std::string& bytes) {
  if (bytes.empty()) return true;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             0) > 0;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Stricter than the loader, which skips what it cannot use: here every line that is not a
// comment must be an entry, and a key may appear once.
LanguageFile ReadLanguageFile(const std::string& code) {
  LanguageFile file;
  std::wstring path = testing_support::SourcePath(L"resources\\lang\\") + std::wstring(code.begin(), code.end()) + L".ini";
  std::string bytes;
  if (!ReadTextFileW(path, bytes)) {
    file.problems.push_back("missing");
    return file;
  }
  if (!IsUtf8(bytes)) file.problems.push_back("not UTF-8");
  static const std::regex entry("(STRING_[A-Z0-9_]+) = ([^=]*[^= ])");
  std::istringstream lines(bytes);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    std::smatch match;
    if (!std::regex_match(line, match, entry)) {
      file.problems.push_back("line " + std::to_string(number) + " is no entry: " + line);
      continue;
    }
    if (!file.texts.emplace(match[1], match[2]).second) file.problems.push_back("repeated key " + match[1].str());
  }
  return file;
}

// The placeholders of a text in order of appearance: printf-like conversions and {pN}.
std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder(R"(%[-+ #0-9.]*(?:l|h|ll|I64)?[a-zA-Z%]|\{p[0-9]+\})");
  std::multiset<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
  return found;
}

TEST(LanguageFilesTest, EveryLanguageHasEveryEnglishKeyWithItsPlaceholders) {
  LanguageFile english = ReadLanguageFile("en");
  ASSERT_TRUE(english.problems.empty()) << english.problems.front();
  ASSERT_FALSE(english.texts.empty());
  for (const char* code : kLanguageCodes) {
    SCOPED_TRACE(code);
    LanguageFile file = ReadLanguageFile(code);
    for (const std::string& problem : file.problems) ADD_FAILURE() << problem;
    for (const auto& [key, text] : english.texts) {
      auto found = file.texts.find(key);
      if (found == file.texts.end()) {
        ADD_FAILURE() << "no " << key;
        continue;
      }
      EXPECT_EQ(Placeholders(found->second), Placeholders(text)) << key << " = " << found->second;
    }
    for (const auto& entry : file.texts)
      EXPECT_TRUE(english.texts.count(entry.first)) << entry.first << " is not in the English file";
  }
}

// Each language's name reads the same in every file, written in that language.
TEST(LanguageFilesTest, LanguageNamesAreTheSameInEveryFile) {
  LanguageFile english = ReadLanguageFile("en");
  for (const char* code : kLanguageCodes) {
    LanguageFile file = ReadLanguageFile(code);
    for (const char* key : kLanguageNameKeys) EXPECT_EQ(file.texts[key], english.texts[key]) << code << " " << key;
  }
}

TEST(LanguageFilesTest, TheCheckFindsBrokenFiles) {
  EXPECT_FALSE(IsUtf8("caf\xe9"));
  EXPECT_TRUE(IsUtf8("caf\xc3\xa9"));
  EXPECT_EQ(Placeholders("%ls of {p2} on {p1}, 100%% at %5.2fG and %d"),
            (std::multiset<std::string>{"%ls", "{p2}", "{p1}", "%%", "%5.2f", "%d"}));
}

}  // namespace
