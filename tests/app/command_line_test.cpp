/*
 * Checks how a command line becomes a mode, the arguments of that mode and the stored overrides.
 * Most tests go through Parse, which supplies the program path, so they list only what follows it;
 * the last one hands over a whole line to be split first. In the cases here, a line that fits no
 * mode falls back to kLauncher instead of failing.
 */
#include "app/system/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs the returned request with the overrides, which the parser fills through a reference.
struct Parsed {
  CommandLineRequest request;
  CommandLineOverrides overrides;
};

Parsed Parse(std::vector<const wchar_t*> arguments) {
  arguments.insert(arguments.begin(), L"C:\\Launcher\\launcher.exe");
  // Value-initialized, so an override seen by a test comes from its own parse and not from an
  // earlier one.
  Parsed parsed{};
  parsed.request = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.overrides);
  return parsed;
}

// The word must match in case and the count must be exact: replace takes three arguments, so two
// or four give kLauncher. Content does not matter for the choice, as an empty version still
// selects kMakeDependenceVersion.
TEST(CommandLine, ModesAreChosenByWordAndArgumentCount) {
  struct Case {
    std::vector<const wchar_t*> arguments;
    CommandLineMode mode;
  } cases[] = {
      {{}, CommandLineMode::kLauncher},
      {{L"replace", L"a", L"b", L"c"}, CommandLineMode::kReplace},
      {{L"replace", L"a", L"b"}, CommandLineMode::kLauncher},
      {{L"replace", L"a", L"b", L"c", L"d"}, CommandLineMode::kLauncher},
      {{L"REPLACE", L"a", L"b", L"c"}, CommandLineMode::kLauncher},
      {{L"make_version", L"1.2.3"}, CommandLineMode::kMakeVersion},
      {{L"make_version"}, CommandLineMode::kLauncher},
      {{L"make_version", L"1", L"2"}, CommandLineMode::kLauncher},
      {{L"make_dependence_version", L""}, CommandLineMode::kMakeDependenceVersion},
      {{L"Make_Version", L"1.2.3"}, CommandLineMode::kLauncher},
      {{L"unknown", L"x"}, CommandLineMode::kLauncher},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.request.mode, c.mode) << c.arguments.size() << " arguments";
  }
}

TEST(CommandLine, ReplaceAndToolModesCarryTheirArguments) {
  Parsed replace = Parse({L"replace", L".\\update\\launcher.exe", L".\\launcher.exe", L""});
  EXPECT_EQ(replace.request.source, L".\\update\\launcher.exe");
  EXPECT_EQ(replace.request.target, L".\\launcher.exe");
  // An empty program is carried through as empty and still counts as the third argument.
  EXPECT_EQ(replace.request.program, L"");

  Parsed tool = Parse({L"make_version", L"2.0.1"});
  EXPECT_EQ(tool.request.version, L"2.0.1");
}

TEST(CommandLine, OverridesAreStoredOnlyWhenGivenAndNotEmpty) {
  Parsed language = Parse({L"set_language", L"ja", L"taa"});
  EXPECT_EQ(language.request.mode, CommandLineMode::kLauncher);
  EXPECT_TRUE(language.overrides.languageOverrideSet);
  EXPECT_STREQ(language.overrides.languageOverride, L"ja");
  EXPECT_TRUE(language.overrides.textOptionSet);
  EXPECT_STREQ(language.overrides.textOption, L"taa");
  EXPECT_FALSE(language.overrides.platformWordSet);

  Parsed platform = Parse({L"set_platform", L"steam"});
  EXPECT_TRUE(platform.overrides.platformWordSet);
  EXPECT_STREQ(platform.overrides.platformWord, L"steam");

  EXPECT_FALSE(Parse({L"set_platform", L""}).overrides.platformWordSet);
  // The two values of set_language are judged separately: an empty language is skipped while "taa"
  // is still stored.
  EXPECT_FALSE(Parse({L"set_language", L"", L"taa"}).overrides.languageOverrideSet);
  EXPECT_TRUE(Parse({L"set_language", L"", L"taa"}).overrides.textOptionSet);
  // Only set_language takes a fourth argument.
  EXPECT_FALSE(Parse({L"set_platform", L"steam", L"x"}).overrides.platformWordSet);
  // One argument too many drops the whole override, even the "ja" that would have been valid
  // alone.
  EXPECT_FALSE(Parse({L"set_language", L"ja", L"taa", L"x"}).overrides.languageOverrideSet);
}

// The longest word that fits has 31 characters, which with the NUL makes 32. One more is refused
// whole, because a cut word would be a different value, and the field stays empty.
TEST(CommandLine, AnOverrideTooLongForItsFieldIsRefusedNotCut) {
  std::wstring fits(31, L'p');
  std::wstring tooLong(32, L'p');
  Parsed stored = Parse({L"set_platform", fits.c_str()});
  EXPECT_TRUE(stored.overrides.platformWordSet);
  EXPECT_EQ(std::wstring(stored.overrides.platformWord), fits);

  Parsed refused = Parse({L"set_platform", tooLong.c_str()});
  EXPECT_FALSE(refused.overrides.platformWordSet);
  EXPECT_EQ(refused.overrides.platformWord[0], L'\0');
}

// The quotes keep the blank in "Program Files" inside one argument. The final pair of quotes must
// survive as an empty argument: without it replace would have only two and the mode would be
// kLauncher.
TEST(CommandLine, WholeLinesAreSplitLikeTheShellDoes) {
  CommandLineOverrides overrides = {};
  CommandLineRequest request = ParseCommandLineText(
      L"\"C:\\Program Files\\L\\launcher_temp.exe\" replace \".\\update\\launcher.exe\" \".\\launcher.exe\" \"\"",
      overrides);
  EXPECT_EQ(request.mode, CommandLineMode::kReplace);
  EXPECT_EQ(request.source, L".\\update\\launcher.exe");
  EXPECT_EQ(request.program, L"");
}

}  // namespace
