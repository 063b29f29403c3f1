// How a start weighs the settings record against its copy, and what a save writes once a copy it
// could not read at the start reads.
#include "app/records/settings_merge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A file read as naming these members (game folder and language when given).
SettingsFileRead FileNaming(ConfigRead file, const wchar_t* folder, int language = -1) {
  SettingsFileRead read;
  read.file = file;
  // A null folder leaves the member untaken, while L"" takes it with an empty value. The cases
  // below need both: a file that is silent about the folder, and one that names it as empty.
  if (folder) {
    read.values.gamePath = folder;
    read.taken.set(kGamePathMember);
  }
  // The default of -1 stands for a file without a language, so neither the value nor its taken bit
  // is touched.
  if (language >= 0) {
    read.values.languageType = language;
    read.taken.set(kLanguageTypeMember);
  }
  return read;
}

// The taken bit stays set beside the guessed one, the state ReadSettingsFile gives a folder it
// read in the system's code page. The argument is a copy, so shared reads such as good_copy are
// not changed.
SettingsFileRead Guessed(SettingsFileRead read) {
  read.guessed.set(kGamePathMember);
  return read;
}

// Mirrors what the reader reports for a folder named twice with different values: the later value
// remains in values.gamePath, but it is marked doubtful instead of taken and the whole file counts
// as invalid.
SettingsFileRead Doubtful(SettingsFileRead read) {
  read.taken.reset(kGamePathMember);
  read.doubtful.set(kGamePathMember);
  read.file = ConfigRead::kInvalid;
  return read;
}

// An absent copy and an unreadable one must stay distinct. With no copy a guessed D:\Guess is
// settled as kFile, but with an unread copy it is kept as kGuess, so that a later save can still
// weigh it against the copy.
const SettingsFileRead kNoFile;
const SettingsFileRead kUnreadable = FileNaming(ConfigRead::kUnreadable, nullptr);

TEST(MergeSettingsTest, TheRecordIsNewerWhereItIsSure) {
  // Neither C:\Copy nor D:\Guess is in this set. A guess beats a different folder in the copy only
  // when the guess holds the game and the copy's does not: E:\Holds wins over C:\Copy, but D:\Both
  // loses to C:\Both because both hold it.
  const std::set<std::wstring> holding_game = {L"E:\\Holds", L"D:\\Both", L"C:\\Both"};
  const HoldsGame holds = [&](const std::wstring& folder) { return holding_game.count(folder) > 0; };
  const SettingsFileRead good_copy = FileNaming(ConfigRead::kObject, L"C:\\Copy", 14);
  const struct {
    const char* what;
    SettingsFileRead copy, record;
    // The three fields from here are the expected result. The flag overruled is true only where
    // the copy's folder displaced a different guess; a guess that differs just in letter case or a
    // final backslash is the same folder and keeps its own spelling.
    const wchar_t* folder;
    SettingOrigin origin;
    bool overruled;
  } cases[] = {
      {"the record's folder", good_copy, FileNaming(ConfigRead::kObject, L"D:\\Record"), L"D:\\Record",
       SettingOrigin::kFile, false},
      {"a guessed folder against the copy's", good_copy, Guessed(FileNaming(ConfigRead::kObject, L"D:\\Guess")),
       L"C:\\Copy", SettingOrigin::kFile, true},
      {"a guessed folder that holds the game, the copy's not", good_copy,
       Guessed(FileNaming(ConfigRead::kObject, L"E:\\Holds")), L"E:\\Holds", SettingOrigin::kFile, false},
      {"a guessed folder, both holding a game", FileNaming(ConfigRead::kObject, L"C:\\Both"),
       Guessed(FileNaming(ConfigRead::kObject, L"D:\\Both")), L"C:\\Both", SettingOrigin::kFile, true},
      {"a guessed folder equal to the copy's", good_copy, Guessed(FileNaming(ConfigRead::kObject, L"C:\\Copy")),
       L"C:\\Copy", SettingOrigin::kFile, false},
      {"a guessed folder, no copy", kNoFile, Guessed(FileNaming(ConfigRead::kObject, L"D:\\Guess")), L"D:\\Guess",
       SettingOrigin::kFile, false},
      {"a guessed folder, a copy without one", FileNaming(ConfigRead::kObject, nullptr, 6),
       Guessed(FileNaming(ConfigRead::kObject, L"D:\\Guess")), L"D:\\Guess", SettingOrigin::kFile, false},
      {"a guessed folder, the copy unread", kUnreadable, Guessed(FileNaming(ConfigRead::kObject, L"D:\\Guess")),
       L"D:\\Guess", SettingOrigin::kGuess, false},
      {"a folder named twice, beside a copy", good_copy, Doubtful(FileNaming(ConfigRead::kObject, L"D:\\Twice")),
       L"C:\\Copy", SettingOrigin::kFile, false},
      {"a folder named twice, no copy", kNoFile, Doubtful(FileNaming(ConfigRead::kObject, L"D:\\Twice")),
       L"D:\\Twice", SettingOrigin::kFile, false},
      {"a folder named twice, the copy unread", kUnreadable, Doubtful(FileNaming(ConfigRead::kObject, L"D:\\Twice")),
       L"D:\\Twice", SettingOrigin::kTwice, false},
      {"a guessed folder, the copy's in another case with a final backslash", good_copy,
       Guessed(FileNaming(ConfigRead::kObject, L"c:\\COPY\\")), L"c:\\COPY\\", SettingOrigin::kFile, false},
      {"a guessed folder, the copy's in another case of a letter beyond ASCII",
       FileNaming(ConfigRead::kObject, L"C:\\Games\\Caf\u00E9"),
       Guessed(FileNaming(ConfigRead::kObject, L"C:\\GAMES\\CAF\u00C9\\")), L"C:\\GAMES\\CAF\u00C9\\",
       SettingOrigin::kFile, false},
      {"no folder in the record, beside the copy's", good_copy, FileNaming(ConfigRead::kObject, L""), L"C:\\Copy",
       SettingOrigin::kFile, false},
      {"no folder in the record, no copy", kNoFile, FileNaming(ConfigRead::kObject, L""), L"", SettingOrigin::kFile,
       false},
      {"a damaged copy's folder, no record", FileNaming(ConfigRead::kInvalid, L"C:\\Cut"), kNoFile, L"C:\\Cut",
       SettingOrigin::kFile, false},
      {"no file names one", kNoFile, FileNaming(ConfigRead::kObject, nullptr, 6), L"F:\\First",
       SettingOrigin::kDefault, false},
  };
  LauncherSettings first_run;
  // A folder found in none of the files, so a result of F:\First can only have come from the
  // first-run settings.
  first_run.gamePath = L"F:\\First";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments run from the weakest source to the strongest: first-run values, then the copy,
    // then the record.
    const MergedSettings merged = MergeSettings(first_run, c.copy, c.record, holds);
    EXPECT_EQ(merged.settings.gamePath, c.folder);
    EXPECT_EQ(merged.origins[kGamePathMember], c.origin);
    EXPECT_EQ(merged.guessOverruled, c.overruled);
  }
  // The members the record lacks come from the copy.
  const MergedSettings merged =
      MergeSettings(first_run, good_copy, FileNaming(ConfigRead::kObject, L"D:\\Record"), holds);
  // The record names only its folder, so language 14 can come only from good_copy. Neither file
  // names autoUpdate, which therefore keeps the origin kDefault.
  EXPECT_EQ(merged.settings.languageType, 14);
  EXPECT_TRUE(merged.fromCopy.test(kLanguageTypeMember));
  EXPECT_EQ(merged.origins[kAutoUpdateMember], SettingOrigin::kDefault);
}

// A save after a start that could not read the copy: what came from no file, or from a guess, is
// written as the copy has it; the player's choices and the record's sure members stay.
TEST(MergeSettingsTest, ASaveFillsWhatCameFromNoFileFromTheCopy) {
  LauncherSettings current;
  current.gamePath = L"F:\\First";
  current.languageType = 6;
  current.downloadSpeed = 4096;
  current.predlcSpeed = 300;
  SettingOrigins origins;
  // Every member starts as kDefault, and the next two lines exempt the language and predlcSpeed.
  // The folder, downloadSpeed and autoUpdate are left open to being filled from the copy.
  origins.fill(SettingOrigin::kDefault);
  origins[kLanguageTypeMember] = SettingOrigin::kPlayer;
  origins[kPredlcSpeedMember] = SettingOrigin::kFile;
  SettingsFileRead copy = FileNaming(ConfigRead::kObject, L"C:\\Copy", 14);
  // The copy's numbers differ from the current ones, so each result shows its source:
  // downloadSpeed goes from 4096 to 100, while predlcSpeed stays at 300 and does not become 200.
  copy.values.downloadSpeed = 100;
  copy.values.predlcSpeed = 200;
  // Setting a value does not mark it as read. Without these bits the copy would not count as
  // naming the two speeds.
  copy.taken.set(kDownloadSpeedMember).set(kPredlcSpeedMember);
  const HoldsGame none = [](const std::wstring&) { return false; };

  LauncherSettings written = FillFromCopy(current, origins, copy, none).settings;
  EXPECT_EQ(written.gamePath, L"C:\\Copy");
  EXPECT_EQ(written.languageType, 6);
  EXPECT_EQ(written.downloadSpeed, 100);
  EXPECT_EQ(written.predlcSpeed, 300);
  // The copy does not name autoUpdate, so there is nothing to fill it with and its default stays,
  // although its origin is kDefault.
  EXPECT_TRUE(written.autoUpdate);

  // The same rule as at the start: neither folder holds the game, so the copy's replaces the guess
  // and the result reports it as overruled.
  current.gamePath = L"D:\\Guess";
  origins[kGamePathMember] = SettingOrigin::kGuess;
  EXPECT_EQ(FillFromCopy(current, origins, copy, none).settings.gamePath, L"C:\\Copy");
  EXPECT_TRUE(FillFromCopy(current, origins, copy, none).guessOverruled);
  // Only the origin changes here. As the player's choice, the same D:\Guess is no longer open to
  // replacement.
  origins[kGamePathMember] = SettingOrigin::kPlayer;
  EXPECT_EQ(FillFromCopy(current, origins, copy, none).settings.gamePath, L"D:\\Guess");
  // A folder named twice keeps the copy's, even where the record's holds the game and the copy's
  // does not; a record's "" names none.
  const HoldsGame holds_guess = [](const std::wstring& folder) { return folder == L"D:\\Guess"; };
  origins[kGamePathMember] = SettingOrigin::kTwice;
  EXPECT_EQ(FillFromCopy(current, origins, copy, holds_guess).settings.gamePath, L"C:\\Copy");
  origins[kGamePathMember] = SettingOrigin::kGuess;
  EXPECT_EQ(FillFromCopy(current, origins, copy, holds_guess).settings.gamePath, L"D:\\Guess");
  // An empty folder is filled even with the origin kFile, which protected predlcSpeed above.
  current.gamePath.clear();
  origins[kGamePathMember] = SettingOrigin::kFile;
  EXPECT_EQ(FillFromCopy(current, origins, copy, none).settings.gamePath, L"C:\\Copy");
}

}  // namespace
