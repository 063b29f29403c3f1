/*
 * Checks that references to a code's text outlive later changes, and that a reader on another
 * thread meets only codes that were set.
 */
#include "ui/core/language/language_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(LanguageCode, ReferencesStayValidAcrossChanges) {
  ui::LanguageCode code(L"zh_CN");
  const std::wstring& first = code.Get();
  code.Set(L"en");
  code.Set(L"ja");
  EXPECT_EQ(first, L"zh_CN");
  EXPECT_EQ(code.Get(), L"ja");
  code.Set(L"zh_CN");
  EXPECT_EQ(&code.Get(), &first);  // a code set again is the same text
}

TEST(LanguageCode, AnotherThreadReadsWholeCodesWhileItChanges) {
  ui::LanguageCode code(L"en");
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done.load()) {
      // One copy serves both comparisons, since two calls could straddle a change and count a good
      // code as bad.
      const std::wstring seen = code.Get();
      if (seen != L"en" && seen != L"pt_BR") ++bad;
    }
  });
  // Starting from en, i = 0 sets pt_BR, so each call changes the code.
  for (int i = 0; i < 20000; ++i) code.Set(i % 2 ? L"en" : L"pt_BR");
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
