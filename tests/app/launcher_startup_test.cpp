// The start-up load: first runs, stored settings, bad files, gid.txt and the command line.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/system/command_line.h"
#include "app/records/download_record.h"
#include "app/context/launcher_context.h"
#include "app/context/settings_notice.h"
#include "app/json/json_util.h"
#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/held_file.h"
#include "support/test_disks.h"
#include "ui/core/text_util.h"

namespace {

// What the record and its copy are after the start-up: kept as they were, or the sound record the
// launcher now runs with.
enum class After { kKept, kSound, kMissing };

// A record (and copy) a player, an editor or an earlier launcher may have left, and what the
// start-up makes of it.
struct RecordCase {
  const char* what;
  std::string record;
  std::string copy;     // "" for none
  std::wstring folder;  // "" for the first-run folder
  SettingsRepair repair;
  After record_after, copy_after;
  bool offer;
};

class LauncherStartupTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    GetCommandLineOverrides().languageOverrideSet = false;
    WorkingFolderTest::TearDown();
  }

  LauncherSettings Loaded() {
    context_.LoadOnStartup();
    return context_.settings.Get();
  }

  // The file opened by another program that lets no one else open it.
  HANDLE HeldFile(const std::wstring& relative) const {
    return CreateFileW(PathOf(relative).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }

  // The game folder each record named is the one the launcher uses, a damaged record is kept
  // aside and the player told, and the copy is written only from what was read from a file.
  void ExpectEachStartUp(const std::vector<RecordCase>& cases);
  // What an earlier session saved: the record and its copy, in Russian, with the game installed
  // in D:\Games\Vornak Game, hidden on close.
  LauncherSettings SavedEarlier() const;

  LauncherContext context_;
};

void LauncherStartupTest::ExpectEachStartUp(const std::vector<RecordCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(PathOf(L"save\\EnvConfig.json.bak").c_str());
    DeleteFileW(PathOf(L"save\\EnvConfig.json.corrupt").c_str());
    WriteFile(L"save\\EnvConfig.json", c.record);
    if (!c.copy.empty()) WriteFile(L"save\\EnvConfig.json.bak", c.copy);
    LauncherContext context;
    context.LoadOnStartup();
    const LauncherSettings loaded = context.settings.Get();
    EXPECT_EQ(loaded.gamePath, c.folder.empty() ? GetDefaultInstallFolder() : c.folder);
    EXPECT_EQ(context.settingsRepair, c.repair);
    EXPECT_EQ(context.offerCloseOptions, c.offer);
    const bool damaged = c.repair != SettingsRepair::kNone;
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), damaged ? c.record : "<missing>");
    const std::string sound = WriteEnvConfig(loaded);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), c.record_after == After::kSound ? sound : c.record);
    const std::string copy_after = c.copy_after == After::kSound  ? sound
                                   : c.copy_after == After::kKept ? c.copy
                                                                  : "<missing>";
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), copy_after);
  }
}

TEST_F(LauncherStartupTest, FirstRunWritesBothFilesAndOffersTheCloseOptions) {
  LauncherSettings settings = Loaded();
  LauncherSettings expected;
  expected.languageType = LanguageTypeForLocale(GetUserDefaultLCID());
  expected.gamePath = GetDefaultInstallFolder();
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
  EXPECT_EQ(ReadFile(L"save\\Log.json"), WriteDownloadRecord(DownloadRecord()));
  EXPECT_EQ(settings.gamePath, expected.gamePath);
  EXPECT_EQ(settings.languageCode, LanguageCodeOfIndex(settings.languageType));
  EXPECT_TRUE(context_.offerCloseOptions);
  EXPECT_TRUE(context_.closeOptionsPending);
  EXPECT_TRUE(context_.firstInstall);
  EXPECT_EQ(context_.fileRenameMap.size(), 2u);
  EXPECT_EQ(context_.GetFileRenameMap().at(L"TOLV_Data/Resources/unity_default_resources"),
            L"TOLV_Data/Resources/unity default resources");
}

// A kill between writing a rewritten file and moving it into place leaves its temporary file:
// the next start removes those of every folder the launcher rewrites files in. The killed
// launcher's process id may well be the new one's (Wine hands out the same id each run), so the
// names carry this process's own id.
TEST_F(LauncherStartupTest, TemporariesLeftByAKilledLauncherAreRemoved) {
  const std::wstring ended = std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  CreateDirectoryW(PathOf(L"update").c_str(), nullptr);
  CreateDirectoryW(PathOf(L"update\\Data").c_str(), nullptr);
  WriteFile(L"save\\EnvConfig.json", R"({"languageType": 0, "gamePath": "game"})");
  const std::wstring left[] = {L"save\\Log.json." + ended + L"-4-0.tmp",
                               L"launcher_version_map.txt." + ended + L"-4-1.tmp",
                               L"update\\apply_list.txt." + ended + L"-4-2.tmp",
                               L"update\\Data\\big.pak." + ended + L"-4-3.tmp",
                               L"update\\Data\\big.pak.cfg." + ended + L"-4-4.tmp",
                               L"game\\version_map.txt." + ended + L"-4-5.tmp"};
  for (const std::wstring& name : left) WriteFile(name, "half");
  WriteFile(L"update\\Data\\big.pak", "download");

  Loaded();
  for (const std::wstring& name : left) EXPECT_FALSE(Exists(name)) << std::string(name.begin(), name.end());
  EXPECT_EQ(ReadFile(L"update\\Data\\big.pak"), "download");
}

TEST_F(LauncherStartupTest, StoredKoreanRunsAsJapaneseWithoutRewritingTheFile) {
  const std::string stored = R"({"languageType": 3, "gamePath": "", "closeToHide": true})";
  WriteFile(L"save\\EnvConfig.json", stored);
  LauncherSettings settings = Loaded();
  EXPECT_EQ(settings.languageType, 2);
  EXPECT_EQ(settings.languageCode, "ja");
  EXPECT_TRUE(settings.closeToHide);
  // An empty game folder means the default one for this run only.
  EXPECT_EQ(settings.gamePath, GetDefaultInstallFolder());
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), stored);
  EXPECT_FALSE(context_.offerCloseOptions);
}

TEST_F(LauncherStartupTest, LanguageIndexOutsideTheTableKeepsItsNumberButSpeaksEnglish) {
  WriteFile(L"save\\EnvConfig.json", R"({"languageType": 25, "gamePath": ""})");
  LauncherSettings settings = Loaded();
  EXPECT_EQ(settings.languageType, 25);
  EXPECT_EQ(settings.languageCode, "en");
}

TEST_F(LauncherStartupTest, CommandLineLanguageMustMatchATableCodeExactly) {
  WriteFile(L"save\\EnvConfig.json", R"({"languageType": 6, "gamePath": ""})");
  CommandLineOverrides& overrides = GetCommandLineOverrides();
  const std::pair<const wchar_t*, int> cases[] = {{L"pt_BR", 12}, {L"pt", 6}, {L"pt_br", 6}, {L"ko", 2}};
  for (const auto& c : cases) {
    wcscpy(overrides.languageOverride, c.first);
    overrides.languageOverrideSet = true;
    EXPECT_EQ(Loaded().languageType, c.second) << c.first;
  }
}

TEST_F(LauncherStartupTest, CorruptFilesAreSetAsideBeforeDefaultsReplaceThem) {
  const std::string broken_settings = "{\"languageType\": 2, \"gamePath\": \"D:\\\\Ga";
  const std::string broken_record = "[1, 2]";
  WriteFile(L"save\\EnvConfig.json", broken_settings);
  WriteFile(L"save\\Log.json", broken_record);
  Loaded();
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), broken_settings);
  EXPECT_EQ(ReadFile(L"save\\Log.json.corrupt"), broken_record);
  EXPECT_EQ(ReadFile(L"save\\Log.json"), WriteDownloadRecord(DownloadRecord()));
  EXPECT_NE(ReadFile(L"save\\EnvConfig.json").find("\"autoUpdate\" : true"), std::string::npos);
  EXPECT_TRUE(context_.offerCloseOptions);
}

TEST_F(LauncherStartupTest, HugeSettingsFileIsNotReadButKept) {
  std::string huge = "{\"gamePath\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}";
  WriteFile(L"save\\EnvConfig.json", huge);
  LauncherSettings settings = Loaded();
  EXPECT_EQ(settings.gamePath, GetDefaultInstallFolder());
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt").size(), huge.size());
}

TEST_F(LauncherStartupTest, SettingsFileThatCannotBeReadIsNeverOverwritten) {
  const std::string stored = R"({"languageType": 5})";
  WriteFile(L"save\\EnvConfig.json", stored);
  HANDLE locked = HeldFile(L"save\\EnvConfig.json");
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  LauncherSettings settings = Loaded();
  CloseHandle(locked);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), stored);
  EXPECT_FALSE(Exists(L"save\\EnvConfig.json.corrupt"));
  EXPECT_FALSE(context_.offerCloseOptions);
  EXPECT_EQ(settings.gamePath, GetDefaultInstallFolder());
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kUnreadable);
}

LauncherSettings LauncherStartupTest::SavedEarlier() const {
  LauncherSettings saved;
  saved.languageType = 14;
  saved.gamePath = L"D:\\Games\\Vornak Game";
  saved.closeToHide = true;
  WriteFile(L"save\\EnvConfig.json", WriteEnvConfig(saved));
  WriteFile(L"save\\EnvConfig.json.bak", WriteEnvConfig(saved));
  return saved;
}

// A first run writes the record alone (no file named anything yet); the player's first choice
// writes both, the same bytes in each.
TEST_F(LauncherStartupTest, EachSaveWritesTheLastGoodCopyBesideTheRecord) {
  context_.LoadOnStartup();
  EXPECT_FALSE(Exists(L"save\\EnvConfig.json.bak"));
  context_.ChangeGameFolder(L"D:\\Games\\Vornak Game");
  const std::string saved = WriteEnvConfig(context_.settings.Get());
  EXPECT_NE(saved.find("Vornak Game"), std::string::npos);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), saved);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), saved);
}

struct Damage {
  std::string what;
  std::string bytes;
};

// The good record with one member made another kind of JSON value, for each member.
std::vector<Damage> WrongShapes(const LauncherSettings& saved) {
  std::vector<Damage> shapes;
  Json::Value good;
  std::string error;
  EXPECT_TRUE(ParseJsonText(WriteEnvConfig(saved), good, error));
  for (const std::string& key : good.getMemberNames()) {
    Json::Value record = good;
    const Json::Value& value = good[key];
    if (value.isBool()) {
      record[key] = 1;
    } else if (value.isString()) {
      record[key] = 123;
    } else {
      record[key] = value.asString();
    }
    shapes.push_back({key + " of another kind", FormatJsonText(record)});
  }
  return shapes;
}

// The game folder and every other choice come back from the copy; the damaged record is kept
// aside and replaced, and the player is told once.
TEST_F(LauncherStartupTest, ADamagedRecordIsRestoredFromItsLastGoodCopy) {
  std::vector<Damage> damages = {
      {"cut", "{\n\t\"autoUpdate\" : true,\n\t\"closeToHide\" : tr"},
      {"random bytes", std::string("\x9f\x03\xd7{\x00\xff\"gamePath\x1b", 16)},
      {"empty", ""},
      {"not an object", "[1, 2]"},
      {"an object of other members", R"({"foo": "bar"})"},
  };
  const std::vector<Damage> shapes = WrongShapes(SavedEarlier());
  ASSERT_EQ(shapes.size(), 9u);
  damages.insert(damages.end(), shapes.begin(), shapes.end());
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    const LauncherSettings saved = SavedEarlier();
    WriteFile(L"save\\EnvConfig.json", damage.bytes);
    LauncherContext context;
    context.LoadOnStartup();
    const LauncherSettings loaded = context.settings.Get();
    EXPECT_EQ(loaded.gamePath, saved.gamePath);
    EXPECT_EQ(loaded.languageType, 14);
    EXPECT_EQ(loaded.languageCode, "ru");
    EXPECT_TRUE(loaded.closeToHide);
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kRestored);
    // Not a first run: the close question was answered in the session that saved the copy.
    EXPECT_FALSE(context.offerCloseOptions);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), damage.bytes);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(saved));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));
  }
}

// Once the main window shows, the player is told, once, that the settings came from the copy, or
// that the record was kept as far as it could be read when there was no good copy.
TEST_F(LauncherStartupTest, ThePlayerIsToldOnceHowADamagedRecordWasMended) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "good copy" : "no copy");
    AppThreads threads;
    std::vector<MessageBoxRequest> boxes;
    UiHooks hooks;
    hooks.showMessageBox = [&boxes](const MessageBoxRequest& request, HWND, BoxAnswerCallback) {
      boxes.push_back(request);
      return true;
    };
    LauncherContext context;
    context.SetUiHooks(hooks);
    context.mainWindow = threads.window();
    SavedEarlier();
    if (!copy) DeleteFileW(PathOf(L"save\\EnvConfig.json.bak").c_str());
    WriteFile(L"save\\EnvConfig.json", "{\"languageType\": 6, \"gamePath\": \"D:\\\\Ga");
    context.LoadOnStartup();
    PostSettingsNotice(context);
    PostSettingsNotice(context);
    threads.Drain();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].titleKey, L"STRING_ERROR_NOTICE");
    EXPECT_EQ(boxes[0].contentKey, copy ? L"STRING_ERROR_SETTINGS_RESTORED" : L"STRING_ERROR_SETTINGS_DAMAGED");
    EXPECT_EQ(boxes[0].yesKey, L"STRING_CONFIRM");
    EXPECT_TRUE(boxes[0].noKey.empty());
    // Not an update error: an unfinished download still continues by itself.
    EXPECT_FALSE(context.messageBoxRequested);
  }
}

const wchar_t kGameFolder[] = L"D:\\Games\\Vornak Game";
const char kGameFolderJson[] = R"("D:\\Games\\Vornak Game")";

// The nine members as the launcher writes them, the game folder at kGameFolder, with one member's
// value replaced by other JSON text.
std::string NineMembersWith(const std::string& key, const std::string& value) {
  LauncherSettings settings;
  settings.gamePath = kGameFolder;
  settings.closeToHide = true;
  std::string text = WriteEnvConfig(settings);
  const std::string head = "\"" + key + "\" : ";
  const size_t start = text.find(head) + head.size();
  return text.replace(start, text.find_first_of(",\n", start) - start, value);
}

// The launcher's own record of the game in kGameFolder, in Russian.
std::string GoodRecord() {
  LauncherSettings s;
  s.languageType = 14;
  s.gamePath = kGameFolder;
  return WriteEnvConfig(s);
}

TEST_F(LauncherStartupTest, TheGameFolderOfEveryRecordAPlayerMayHaveIsKept) {
  const std::string good = GoodRecord();
  const std::wstring folder_of_good = kGameFolder;
  const std::string folder = kGameFolderJson;
  const std::string cut = good.substr(0, good.size() / 2);
  const std::vector<RecordCase> cases = {
      {"only the game folder", "{\"gamePath\": " + folder + "}", "", folder_of_good, SettingsRepair::kNone,
       After::kKept, After::kSound, false},
      {"the first two members of an older launcher", "{\"languageType\": 14, \"gamePath\": " + folder + "}", "",
       folder_of_good, SettingsRepair::kNone, After::kKept, After::kSound, false},
      {"no language", "{\"gamePath\": " + folder + ", \"closeToHide\": true, \"autoUpdate\": false}", "",
       folder_of_good, SettingsRepair::kNone, After::kKept, After::kSound, false},
      {"unknown members", "{\"gamePath\": " + folder + ", \"skin\": {\"dark\": 1}, \"foo\": [1, \"x\"]}", "",
       folder_of_good, SettingsRepair::kNone, After::kKept, After::kSound, false},
      {"a byte-order mark, CRLF and no final line break", "\xEF\xBB\xBF{\r\n\t\"gamePath\" : " + folder + "\r\n}",
       "", folder_of_good, SettingsRepair::kNone, After::kKept, After::kSound, false},
      {"only the game folder beside an older copy", "{\"gamePath\": " + folder + "}",
       R"({"languageType": 6, "gamePath": "C:\\Old"})", folder_of_good, SettingsRepair::kNone, After::kKept,
       After::kSound, false},
      {"autoUpdate 1", NineMembersWith("autoUpdate", "1"), "", folder_of_good, SettingsRepair::kSalvaged,
       After::kSound, After::kSound, false},
      {"closeToHide \"no\"", NineMembersWith("closeToHide", "\"no\""), "", folder_of_good, SettingsRepair::kSalvaged,
       After::kSound, After::kSound, true},
      {"autoUpdate 1 beside a cut copy", NineMembersWith("autoUpdate", "1"), cut, folder_of_good,
       SettingsRepair::kSalvaged, After::kSound, After::kSound, false},
      {"autoUpdate 1 beside a good copy of another folder", NineMembersWith("autoUpdate", "1"),
       R"({"languageType": 6, "gamePath": "C:\\Old"})", folder_of_good, SettingsRepair::kRestored, After::kSound,
       After::kSound, false},
      {"cut beside a good copy", cut, good, folder_of_good, SettingsRepair::kRestored, After::kSound, After::kSound,
       false},
      // Cut short with no copy: the members before the one at the cut are kept.
      {"cut after the game folder", good.substr(0, good.find("\"languageType\"") + 5), "", folder_of_good,
       SettingsRepair::kSalvaged, After::kSound, After::kSound, false},
      {"spoilt after the game folder", good.substr(0, good.find("\"languageType\"")) + "languageType: ?\n}", "",
       folder_of_good, SettingsRepair::kSalvaged, After::kSound, After::kSound, false},
      {"cut in the game folder", good.substr(0, good.find("Vornak")), "", L"", SettingsRepair::kSalvaged,
       After::kSound, After::kSound, false},
      {"other members only", R"({"foo": "bar"})", "", L"", SettingsRepair::kReset, After::kSound, After::kMissing,
       true},
      {"an empty object", "{}", "", L"", SettingsRepair::kReset, After::kSound, After::kMissing, true},
      // The cut copy is read as far as it goes (up to its download speed, not the game folder), and
      // is itself kept aside before it is written over.
      {"other members beside a cut copy", R"({"foo": 1})", cut, L"", SettingsRepair::kSalvaged, After::kSound,
       After::kSound, false},
      // A member that does not read costs only itself; bytes after the object are damage.
      {"a speed edited to 10MB before the game folder", "{\"downloadSpeed\": 10MB, \"gamePath\": " + folder + "}", "",
       folder_of_good, SettingsRepair::kSalvaged, After::kSound, After::kSound, true},
      {"zero bytes after the object", good + std::string(64, '\0'), "", folder_of_good, SettingsRepair::kSalvaged,
       After::kSound, After::kSound, false},
      {"an array", "[1]", "", L"", SettingsRepair::kReset, After::kSound, After::kMissing, true},
      {"a text", "\"x\"", "", L"", SettingsRepair::kReset, After::kSound, After::kMissing, true},
      // A record's "" names no folder: the copy's stands, and the record is written whole with it.
      {"no game folder beside a good copy", R"({"gamePath": "", "languageType": 6})", good, folder_of_good,
       SettingsRepair::kNone, After::kSound, After::kSound, false},
  };
  ExpectEachStartUp(cases);
}

// The records a hostile tester wrote: a folder saved in the system's code page (Windows-1252 here)
// and in another one, records far over the read limit, a setting named twice. A folder read in the
// code page is the folder the record meant; one that is not text there is damage, and a good copy
// is never written over with anything it did not say.
TEST_F(LauncherStartupTest, TheGameFolderOfARecordInAnotherFormIsKept) {
  ASSERT_EQ(GetACP(), 1252u) << "the records below are written as a Western system's editor writes them";
  const std::string good = GoodRecord();
  const std::string cafe_1252 = "{\"languageType\": 6, \"gamePath\": \"D:\\\\Games\\\\Caf\xE9\"}";
  const std::wstring cafe = L"D:\\Games\\Caf\u00E9";
  const std::string shift_jis = "{\"languageType\": 2, \"gamePath\": \"D:\\\\\x83\x51\x81\x5B\x83\x80\"}";
  const std::string sjis_1252 = "{\"languageType\": 2, \"gamePath\": \"C:\\\\Games\\\\\x83\x51\x83\x80\"}";
  const std::string kanji_1252 = "{\"languageType\": 2, \"gamePath\": \"C:\\\\Games\\\\\x93\xFA\x96\x7B\"}";
  const std::string mixed = "{\"gamePath\": \"D:\\\\Games\\\\Caf\xC3\xA9\", \"note\": \"\xE9t\xE9\"}";
  const std::string padded = "{\"gamePath\": " + std::string(kGameFolderJson) + ", \"pad\": \"";
  const std::string two_folders = R"({"gamePath": "E:\\First", "gamePath": )" + std::string(kGameFolderJson) + "}";
  LauncherSettings cafe_copy;
  cafe_copy.gamePath = cafe;
  const std::string upper_cafe_1252 = "{\"languageType\": 6, \"gamePath\": \"D:\\\\GAMES\\\\CAF\xC9\\\\\"}";
  const std::vector<RecordCase> cases = {
      {"Windows-1252", cafe_1252, "", cafe, SettingsRepair::kNone, After::kKept, After::kSound, false},
      // A folder read by a guess does not replace the one the good copy names (neither holds a game
      // here).
      {"Windows-1252 beside a good copy of another folder", cafe_1252, good, kGameFolder, SettingsRepair::kRestored,
       After::kSound, After::kSound, false},
      // The same folder in another case, with a final backslash: the record's, and no damage.
      {"Windows-1252 beside a good copy of the same folder in another case", upper_cafe_1252,
       WriteEnvConfig(cafe_copy), L"D:\\GAMES\\CAF\u00C9\\", SettingsRepair::kNone, After::kKept, After::kSound,
       false},
      {"Shift-JIS of Windows-1252 characters only", sjis_1252, "", L"C:\\Games\\\u0192Q\u0192\u20AC",
       SettingsRepair::kNone, After::kKept, After::kSound, false},
      {"Shift-JIS of Windows-1252 characters only, beside a good copy", sjis_1252, good, kGameFolder,
       SettingsRepair::kRestored, After::kSound, After::kSound, false},
      {"Shift-JIS kanji of Windows-1252 characters only, beside a good copy", kanji_1252, good, kGameFolder,
       SettingsRepair::kRestored, After::kSound, After::kSound, false},
      {"a UTF-8 folder beside a member in Windows-1252", mixed, "", cafe, SettingsRepair::kSalvaged, After::kSound,
       After::kSound, true},
      {"a UTF-8 folder beside a member in Windows-1252, beside a good copy", mixed, good, cafe,
       SettingsRepair::kRestored, After::kSound, After::kSound, false},
      {"Shift-JIS", shift_jis, "", L"", SettingsRepair::kSalvaged, After::kSound, After::kSound, true},
      {"Shift-JIS beside a good copy", shift_jis, good, kGameFolder, SettingsRepair::kRestored, After::kSound,
       After::kSound, false},
      {"2 MB", padded + std::string(2 << 20, 'x') + "\"}", "", kGameFolder, SettingsRepair::kSalvaged, After::kSound,
       After::kSound, true},
      {"50 MB", padded + std::string(50 << 20, 'x') + "\"}", "", kGameFolder, SettingsRepair::kSalvaged,
       After::kSound, After::kSound, true},
      {"the game folder twice", two_folders, "", kGameFolder, SettingsRepair::kSalvaged, After::kSound,
       After::kSound, true},
      {"the game folder twice beside a good copy", two_folders, GoodRecord(), kGameFolder, SettingsRepair::kRestored,
       After::kSound, After::kSound, false},
      {"two other folders beside a good copy", R"({"gamePath": "E:\\First", "gamePath": "E:\\Second"})", good,
       kGameFolder, SettingsRepair::kRestored, After::kSound, After::kKept, false},
      {"two other folders, cut short, beside a good copy",
       R"({"gamePath": "E:\\First", "gamePath": "E:\\Second", "languageType": 1)", good, kGameFolder,
       SettingsRepair::kRestored, After::kSound, After::kKept, false},
  };
  ExpectEachStartUp(cases);
}

// A folder read by a guess that holds the game, where the copy's does not, is plainly the
// player's: it stays, and the copy follows it.
TEST_F(LauncherStartupTest, AGuessedFolderThatHoldsTheGameIsThePlayers) {
  const std::wstring cafe = PathOf(L"Caf\u00E9 game");
  ASSERT_TRUE(CreateDirectoryW(cafe.c_str(), nullptr));
  WriteFile(L"Caf\u00E9 game\\version_map.txt", "{\"version\": \"10077_3_0\"}");
  std::string cafe_1252;
  ui::TextUtil::WideToCodePage(cafe, cafe_1252, 1252);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", cafe_1252);
  const std::string record = "{\"languageType\": 6, \"gamePath\": \"" + cafe_1252 + "\"}";
  const LauncherSettings saved = SavedEarlier();  // names D:\Games\Vornak Game, which holds nothing here
  WriteFile(L"save\\EnvConfig.json", record);
  context_.LoadOnStartup();
  EXPECT_EQ(context_.settings.Get().gamePath, cafe);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kNone);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), record);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(context_.settings.Get()));
}

// A record cut short inside a member's value does not trust that member, whatever the cut left
// ("languageType": 14 cut to 1 reads as Simplified Chinese): the copy's value takes its place, or
// the default without a copy; the members before it are kept.
TEST_F(LauncherStartupTest, TheMemberARecordIsCutInsideIsNotTrusted) {
  LauncherSettings record_settings;
  record_settings.languageType = 14;
  record_settings.gamePath = kGameFolder;
  record_settings.closeToHide = true;
  record_settings.downloadSpeed = 4096;
  record_settings.predlcSpeed = 2048;
  record_settings.autoUpdate = false;
  const std::string record = WriteEnvConfig(record_settings);
  LauncherSettings copy_settings;
  copy_settings.languageType = 6;
  copy_settings.gamePath = L"D:\\Copy";
  copy_settings.downloadSpeed = 100;
  copy_settings.predlcSpeed = 200;
  const std::string copy = WriteEnvConfig(copy_settings);
  Json::Value members;
  std::string error;
  ASSERT_TRUE(ParseJsonText(record, members, error));
  for (const std::string& key : members.getMemberNames()) {
    // Cut inside the value: a number after its first digit, a text or a word after two characters.
    const size_t value = record.find("\"" + key + "\" : ") + key.size() + 5;
    const std::string cut = record.substr(0, value + (members[key].isIntegral() ? 1 : 2));
    for (const bool with_copy : {false, true}) {
      SCOPED_TRACE(key + (with_copy ? " beside a copy" : ""));
      DeleteFileW(PathOf(L"save\\EnvConfig.json.bak").c_str());
      WriteFile(L"save\\EnvConfig.json", cut);
      if (with_copy) WriteFile(L"save\\EnvConfig.json.bak", copy);
      LauncherContext context;
      context.LoadOnStartup();
      const LauncherSettings loaded = context.settings.Get();
      Json::Value read;
      ASSERT_TRUE(ParseJsonText(WriteEnvConfig(loaded), read, error));
      Json::Value fallback;
      ASSERT_TRUE(ParseJsonText(with_copy ? copy : WriteEnvConfig([] {
        LauncherSettings first_run;
        first_run.languageType = LanguageTypeForLocale(GetUserDefaultLCID());
        first_run.gamePath = GetDefaultInstallFolder();
        return first_run;
      }()),
                                fallback, error));
      EXPECT_EQ(read[key], fallback[key]);
      // The members before it in the file are the record's.
      for (const std::string& before : members.getMemberNames()) {
        if (before == key) break;
        EXPECT_EQ(read[before], members[before]) << before;
      }
    }
  }
}

// The states a kill between the writes of a mend can leave: the damaged record kept aside (its
// replacement's temporary half written), or the mended record in place with its copy still to
// write. The next start keeps the game folder from each.
TEST_F(LauncherStartupTest, AKillBetweenTheWritesOfAMendLosesNothing) {
  const std::string good = GoodRecord();
  const std::string damaged = NineMembersWith("autoUpdate", "1");
  const std::wstring half_written = L"save\\EnvConfig.json." + std::to_wstring(GetCurrentProcessId()) + L"-9-9.tmp";
  const struct {
    const char* what;
    std::string record, corrupt, copy;  // "" for none
    bool temporary;
  } states[] = {
      {"the damaged record kept aside", damaged, damaged, "", true},
      {"the damaged record kept aside, beside a good copy", damaged, damaged, good, true},
      {"the mended record written, its copy not", good, damaged, "", false},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.what);
    for (const wchar_t* name : {L"save\\EnvConfig.json.bak", L"save\\EnvConfig.json.corrupt"})
      DeleteFileW(PathOf(name).c_str());
    WriteFile(L"save\\EnvConfig.json", state.record);
    WriteFile(L"save\\EnvConfig.json.corrupt", state.corrupt);
    if (!state.copy.empty()) WriteFile(L"save\\EnvConfig.json.bak", state.copy);
    if (state.temporary) WriteFile(half_written, good.substr(0, 20));
    LauncherContext context;
    context.LoadOnStartup();
    EXPECT_EQ(context.settings.Get().gamePath, kGameFolder);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(context.settings.Get()));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(context.settings.Get()));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), damaged);
    EXPECT_FALSE(Exists(half_written));
  }
}

// A damaged record is read over its good copy: the members it still holds of their kind are newer.
TEST_F(LauncherStartupTest, ADamagedRecordsMembersOfTheirKindsOverrideItsCopy) {
  SavedEarlier();  // Russian, D:\Games\Vornak Game, hidden on close
  WriteFile(L"save\\EnvConfig.json", R"({"gamePath": "E:\\Moved", "closeToHide": "no", "downloadSpeed": 512})");
  context_.LoadOnStartup();
  const LauncherSettings loaded = context_.settings.Get();
  EXPECT_EQ(loaded.gamePath, L"E:\\Moved");
  EXPECT_EQ(loaded.downloadSpeed, 512);
  EXPECT_EQ(loaded.languageType, 14);
  EXPECT_TRUE(loaded.closeToHide);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kRestored);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(loaded));
}

// A good record without a language speaks the copy's, else the one of the player's locale.
TEST_F(LauncherStartupTest, ARecordWithoutALanguageSpeaksTheCopysOrTheLocales) {
  WriteFile(L"save\\EnvConfig.json", "{\"gamePath\": " + std::string(kGameFolderJson) + "}");
  EXPECT_EQ(Loaded().languageType, LanguageTypeForLocale(GetUserDefaultLCID()));
  SavedEarlier();
  WriteFile(L"save\\EnvConfig.json", "{\"gamePath\": " + std::string(kGameFolderJson) + "}");
  EXPECT_EQ(Loaded().languageCode, "ru");
}

// A record gone from beside its copy is no first run: the launcher only ever replaces the record
// whole, so the copy of the last save stands in, as for a damaged one.
TEST_F(LauncherStartupTest, ARecordGoneFromBesideItsCopyIsRestoredFromIt) {
  const LauncherSettings saved = SavedEarlier();
  ASSERT_TRUE(DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str()));
  context_.LoadOnStartup();
  EXPECT_EQ(context_.settings.Get().gamePath, saved.gamePath);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kRestored);
  EXPECT_FALSE(context_.offerCloseOptions);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(saved));
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));
}

// A record that reads well is the last good one: a missing copy (a launcher that kept none) or a
// stale one (the record edited by hand) is brought in step with it, the record left as it is.
TEST_F(LauncherStartupTest, AGoodRecordBringsItsCopyInStep) {
  const std::string record = R"({"languageType": 6, "gamePath": "E:\\Game"})";
  for (const char* copy : {"<none>", R"({"languageType": 1, "gamePath": "C:\\Old"})"}) {
    SCOPED_TRACE(copy);
    DeleteFileW(PathOf(L"save\\EnvConfig.json.bak").c_str());
    if (std::string(copy) != "<none>") WriteFile(L"save\\EnvConfig.json.bak", copy);
    WriteFile(L"save\\EnvConfig.json", record);
    LauncherContext context;
    context.LoadOnStartup();
    LauncherSettings expected;
    expected.languageType = 6;
    expected.gamePath = L"E:\\Game";
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(expected));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), record);
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
  }
}

// A record that cannot be read now (another program holds it) is no damage: the copy stands in
// for this run, neither file is written, and the player is told; a save of this run is refused
// rather than written over it.
TEST_F(LauncherStartupTest, ARecordThatCannotBeReadNowIsStoodInForByItsCopy) {
  const LauncherSettings saved = SavedEarlier();
  HANDLE locked = HeldFile(L"save\\EnvConfig.json");
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  WriteFile(L"save\\EnvConfig.json.bak", WriteEnvConfig(saved) + "\n");
  context_.LoadOnStartup();
  CloseHandle(locked);
  EXPECT_EQ(context_.settings.Get().gamePath, saved.gamePath);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kUnreadable);
  EXPECT_FALSE(context_.offerCloseOptions);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(saved));
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved) + "\n");

  context_.settings.Update([](LauncherSettings& s) { s.languageType = 6; });
  EXPECT_FALSE(context_.SaveEnvConfig());
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(saved));
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kNotSaved);
}

// A folder in the record's place: the copy stands in, and the player is told.
TEST_F(LauncherStartupTest, AFolderInTheRecordsPlaceIsToldAndStoodInForByTheCopy) {
  const LauncherSettings saved = SavedEarlier();
  ASSERT_TRUE(DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str()));
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"save\\EnvConfig.json").c_str(), nullptr));
  context_.LoadOnStartup();
  EXPECT_EQ(context_.settings.Get().gamePath, saved.gamePath);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kUnreadable);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));
  EXPECT_FALSE(context_.SaveEnvConfig());
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));
}

// A copy that cannot be read at the start may hold what the record lacks (the game folder): the
// first-run values stand in for the run, the player is told, and neither file is written. A save
// while the copy still cannot be read is refused; once it reads, the save writes both files
// whole: the player's choices, the record's sure members, and the copy's values for everything
// that came from no file. The next start reads them all.
TEST_F(LauncherStartupTest, ASaveInARunThatCouldNotReadTheCopyWritesWhatTheCopyHolds) {
  const std::string damaged = R"({"languageType": 6, "autoUpdate": 1})";
  const struct {
    const char* what;
    std::string record;  // "" for none
  } cases[] = {
      {"no record", ""},
      {"a record without the game folder", R"({"languageType": 6})"},
      {"a damaged record without the game folder", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.corrupt"})
      DeleteFileW(PathOf(name).c_str());
    const LauncherSettings saved = SavedEarlier();
    DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str());
    if (!c.record.empty()) WriteFile(L"save\\EnvConfig.json", c.record);
    HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    LauncherContext context;
    context.LoadOnStartup();
    EXPECT_EQ(context.settings.Get().gamePath, GetDefaultInstallFolder());
    EXPECT_EQ(context.settingsRepair.exchange(SettingsRepair::kNone), SettingsRepair::kCopyUnreadable);
    EXPECT_FALSE(context.offerCloseOptions);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), c.record.empty() ? "<missing>" : c.record);

    // The player lowers the download speed while the copy is still held: the record names what is
    // sure (the damaged one kept aside first).
    LauncherSettings changed = context.settings.Get();
    changed.downloadSpeed = 512;
    context.ApplySettings(changed);
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
    SettingsMembers sure = SettingsMembers().set(kDownloadSpeedMember);
    if (!c.record.empty()) sure.set(kLanguageTypeMember);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfigMembers(context.settings.Get(), sure));
    CloseHandle(locked);

    // Once the copy reads, the next save writes both files whole.
    EXPECT_TRUE(context.SaveEnvConfig());
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
    LauncherSettings expected = saved;
    expected.downloadSpeed = 512;
    if (!c.record.empty()) expected.languageType = 6;
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(expected));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), c.record == damaged ? damaged : "<missing>");
    // The run itself goes on with the folder it started with.
    EXPECT_EQ(context.settings.Get().gamePath, GetDefaultInstallFolder());

    LauncherContext next;
    next.LoadOnStartup();
    EXPECT_EQ(next.settings.Get().gamePath, saved.gamePath);
    EXPECT_EQ(next.settings.Get().downloadSpeed, 512);
    EXPECT_TRUE(next.settings.Get().closeToHide);
    EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
  }
}

// Each setting the player changes in a run that could not read the copy at its start is saved as
// chosen once the copy reads, and every other setting as the copy holds it (none at its default).
TEST_F(LauncherStartupTest, EachSettingChosenWhileTheCopyCouldNotBeReadIsSavedBesideTheCopysOthers) {
  LauncherSettings copy;
  copy.languageType = 14;
  copy.gamePath = kGameFolder;
  copy.closeToHide = true;
  copy.downloadLimit = true;
  copy.downloadSpeed = 100;
  copy.predlcLimit = true;
  copy.predlcSpeed = 200;
  copy.autoUpdate = false;
  const struct {
    int member;
    std::function<void(LauncherSettings&)> choose;
  } choices[] = {
      {kLanguageTypeMember, [](LauncherSettings& s) { s.languageType = 6; }},
      {kGamePathMember, [](LauncherSettings& s) { s.gamePath = L"E:\\Chosen"; }},
      {kCloseToHideMember, [](LauncherSettings& s) { s.closeToHide = true; }},
      {kDownloadLimitMember, [](LauncherSettings& s) { s.downloadLimit = true; }},
      {kDownloadSpeedMember, [](LauncherSettings& s) { s.downloadSpeed = 512; }},
      {kPredlcLimitMember, [](LauncherSettings& s) { s.predlcLimit = true; }},
      {kPredlcSpeedMember, [](LauncherSettings& s) { s.predlcSpeed = 256; }},
      {kAutoUpdateMember, [](LauncherSettings& s) { s.autoUpdate = false; }},
  };
  for (const auto& choice : choices) {
    SCOPED_TRACE(EnvConfigMemberName(choice.member));
    DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str());
    WriteFile(L"save\\EnvConfig.json.bak", WriteEnvConfig(copy));
    HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    LauncherContext context;
    context.LoadOnStartup();
    EXPECT_EQ(context.settingsRepair.exchange(SettingsRepair::kNone), SettingsRepair::kCopyUnreadable);
    CloseHandle(locked);
    LauncherSettings changed = context.settings.Get();
    choice.choose(changed);
    context.ApplySettings(changed);
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);

    LauncherContext next;
    next.LoadOnStartup();
    LauncherSettings expected = copy;
    choice.choose(expected);
    EXPECT_EQ(WriteEnvConfig(next.settings.Get()), WriteEnvConfig(expected));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
  }
}

// A choice the player makes while the copy cannot be read is saved at once, in a record that names
// only what is sure (here that choice alone): the copy is left as it is and gives the rest at the
// next start, whether it is released before the run ends (a Confirm with no change writes nothing
// more) or not. A folder chosen is kept even when it is the one that stood in.
TEST_F(LauncherStartupTest, AFolderThePlayerChoosesIsSavedWhileTheCopyCannotBeRead) {
  const struct {
    const char* what;
    int member;
    std::function<void(LauncherContext&)> choose;
  } choices[] = {
      {"a new folder", kGamePathMember, [](LauncherContext& c) { c.ChangeGameFolder(L"E:\\New"); }},
      {"the folder that stood in", kGamePathMember,
       [](LauncherContext& c) { c.ChangeGameFolder(GetDefaultInstallFolder()); }},
      {"automatic updates off", kAutoUpdateMember,
       [](LauncherContext& c) {
         LauncherSettings changed = c.settings.Get();
         changed.autoUpdate = false;
         c.ApplySettings(changed);
       }},
  };
  for (const auto& choice : choices) {
    for (const bool released : {false, true}) {
      SCOPED_TRACE(std::string(choice.what) + (released ? ", the copy released in the run" : ""));
      const LauncherSettings saved = SavedEarlier();
      ASSERT_TRUE(DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str()));
      HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
      ASSERT_NE(locked, INVALID_HANDLE_VALUE);
      LauncherContext context;
      context.LoadOnStartup();
      EXPECT_EQ(context.settingsRepair.exchange(SettingsRepair::kNone), SettingsRepair::kCopyUnreadable);
      choice.choose(context);
      EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
      const LauncherSettings chosen = context.settings.Get();
      EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfigMembers(chosen, SettingsMembers().set(choice.member)));
      if (released) {
        CloseHandle(locked);
        context.ApplySettings(context.settings.Get());
        EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
      }
      if (!released) CloseHandle(locked);
      EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));

      LauncherContext next;
      next.LoadOnStartup();
      LauncherSettings expected = saved;
      CopySettingsMembers(chosen, expected, SettingsMembers().set(choice.member));
      EXPECT_EQ(WriteEnvConfig(next.settings.Get()), WriteEnvConfig(expected));
      EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
    }
  }
}

// A run that started while the copy was held weighs the record against it, once it reads, as a
// start does: a folder the record gave by a guess (kept a guess in the record written while the
// copy was held) loses to the copy's, the record kept aside and the player told; a folder named
// twice keeps the copy's, even where the record's holds the game.
TEST_F(LauncherStartupTest, ARunThatStartedWithoutTheCopyFollowsTheStartsRulesWhenItReads) {
  ASSERT_EQ(GetACP(), 1252u);
  const std::wstring twice = PathOf(L"twice game");
  ASSERT_TRUE(CreateDirectoryW(twice.c_str(), nullptr));
  WriteFile(L"twice game\\version_map.txt", "{\"version\": \"10077_3_0\"}");
  std::string twice_json;
  ui::TextUtil::WideToUtf8(twice, twice_json);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", twice_json);
  const struct {
    const char* what;
    std::string record;
    std::wstring run_folder;
    bool guess;
  } cases[] = {
      {"a folder in Windows-1252", "{\"languageType\": 6, \"gamePath\": \"D:\\\\Games\\\\Caf\xE9\"}",
       L"D:\\Games\\Caf\u00E9", true},
      {"a folder named twice", "{\"gamePath\": \"E:\\\\First\", \"gamePath\": \"" + twice_json + "\"}", twice, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(PathOf(L"save\\EnvConfig.json.corrupt").c_str());
    const LauncherSettings saved = SavedEarlier();
    WriteFile(L"save\\EnvConfig.json", c.record);
    HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    LauncherContext context;
    context.LoadOnStartup();
    EXPECT_EQ(context.settings.Get().gamePath, c.run_folder);
    EXPECT_EQ(context.settingsRepair.exchange(SettingsRepair::kNone), SettingsRepair::kCopyUnreadable);
    LauncherSettings changed = context.settings.Get();
    changed.downloadSpeed = 512;
    context.ApplySettings(changed);
    EXPECT_EQ(context.settingsRepair, SettingsRepair::kNone);
    const std::string held_save = ReadFile(L"save\\EnvConfig.json");
    EXPECT_EQ(held_save.find("Caf\xE9\"") != std::string::npos, c.guess) << held_save;
    CloseHandle(locked);

    changed.predlcSpeed = 300;
    context.ApplySettings(changed);
    EXPECT_EQ(context.settingsRepair, c.guess ? SettingsRepair::kRestored : SettingsRepair::kNone);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.corrupt"), c.guess ? held_save : c.record);
    LauncherSettings expected = saved;
    if (c.guess) expected.languageType = 6;
    expected.downloadSpeed = 512;
    expected.predlcSpeed = 300;
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(expected));

    LauncherContext next;
    next.LoadOnStartup();
    EXPECT_EQ(next.settings.Get().gamePath, kGameFolder);
    EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
  }
}

// A record's "gamePath": "" names no folder: the default stands in for the run, and no save writes
// it unless the player chooses it; beside a copy that cannot be read, the copy's folder stands
// once it reads.
TEST_F(LauncherStartupTest, ARecordsEmptyGameFolderIsNeverSavedAsTheDefaultOne) {
  const std::string record = R"({"gamePath": "", "languageType": 6})";
  WriteFile(L"save\\EnvConfig.json", record);
  context_.LoadOnStartup();
  EXPECT_EQ(context_.settings.Get().gamePath, GetDefaultInstallFolder());
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), record);
  LauncherSettings changed = context_.settings.Get();
  changed.downloadSpeed = 512;
  context_.ApplySettings(changed);
  LauncherSettings expected;
  expected.languageType = 6;
  expected.downloadSpeed = 512;
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(expected));
  context_.ChangeGameFolder(GetDefaultInstallFolder());
  expected.gamePath = GetDefaultInstallFolder();
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));

  const LauncherSettings saved = SavedEarlier();
  WriteFile(L"save\\EnvConfig.json", record);
  HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  LauncherContext held;
  held.LoadOnStartup();
  held.ApplySettings(changed);
  CloseHandle(locked);
  expected.gamePath.clear();
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"),
            WriteEnvConfigMembers(
                expected, SettingsMembers().set(kGamePathMember).set(kLanguageTypeMember).set(kDownloadSpeedMember)));
  LauncherContext next;
  next.LoadOnStartup();
  EXPECT_EQ(next.settings.Get().gamePath, saved.gamePath);
  EXPECT_EQ(next.settings.Get().downloadSpeed, 512);
  EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
}

// A copy read in the system's code page is a guess: kept aside as .bak.corrupt before it is written
// over, and the player told when the settings took its guess. A copy that gave nothing, with no
// record, is told as such.
TEST_F(LauncherStartupTest, ACopyReadByAGuessIsKeptAsideAndTold) {
  ASSERT_EQ(GetACP(), 1252u);
  const std::string sjis_1252 = "{\"languageType\": 2, \"gamePath\": \"C:\\\\Games\\\\\x83\x51\x83\x80\"}";
  const std::wstring sjis_folder = L"C:\\Games\\\u0192Q\u0192\u20AC";
  const struct {
    const char* what;
    std::string copy, record;  // "" for no record
    std::wstring folder;       // "" for the first-run one
    SettingsRepair repair;
    bool kept_aside;
  } cases[] = {
      {"Shift-JIS, no record", sjis_1252, "", sjis_folder, SettingsRepair::kRestored, true},
      {"Shift-JIS, a record without the game folder", sjis_1252, R"({"languageType": 6})", sjis_folder,
       SettingsRepair::kSalvaged, true},
      {"an array, no record", "[]", "", L"", SettingsRepair::kReset, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.bak.corrupt"})
      DeleteFileW(PathOf(name).c_str());
    if (!c.record.empty()) WriteFile(L"save\\EnvConfig.json", c.record);
    WriteFile(L"save\\EnvConfig.json.bak", c.copy);
    LauncherContext context;
    context.LoadOnStartup();
    const LauncherSettings loaded = context.settings.Get();
    EXPECT_EQ(loaded.gamePath, c.folder.empty() ? GetDefaultInstallFolder() : c.folder);
    EXPECT_EQ(context.settingsRepair, c.repair);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak.corrupt"), c.kept_aside ? c.copy : "<missing>");
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(loaded));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), c.kept_aside ? WriteEnvConfig(loaded) : c.copy);
  }
}

// A copy that cannot be read now may be the good one: a damaged record beside it is used for this
// run as far as it reads, and neither file is written until the copy reads.
TEST_F(LauncherStartupTest, ADamagedRecordBesideACopyThatCannotBeReadNowIsLeftForLater) {
  SavedEarlier();
  const std::string damaged = NineMembersWith("autoUpdate", "1");
  WriteFile(L"save\\EnvConfig.json", damaged);
  HANDLE locked = HeldFile(L"save\\EnvConfig.json.bak");
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  context_.LoadOnStartup();
  CloseHandle(locked);
  EXPECT_EQ(context_.settings.Get().gamePath, kGameFolder);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kCopyUnreadable);
  EXPECT_FALSE(context_.offerCloseOptions);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), damaged);
  EXPECT_FALSE(Exists(L"save\\EnvConfig.json.corrupt"));
}

// A copy that cannot be written (read-only here) is told, and written at the next start that can.
TEST_F(LauncherStartupTest, ACopyThatCannotBeWrittenIsToldAndWrittenLater) {
  const LauncherSettings saved = SavedEarlier();
  const std::wstring copy = PathOf(L"save\\EnvConfig.json.bak");
  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_READONLY));
  context_.LoadOnStartup();
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kNone);
  LauncherSettings changed = context_.settings.Get();
  changed.predlcSpeed = 700;
  context_.ApplySettings(changed);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kCopyNotSaved);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(context_.settings.Get()));
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved));

  // A start that cannot bring it in step says so too; one that can, does.
  LauncherContext stale;
  stale.LoadOnStartup();
  EXPECT_EQ(stale.settingsRepair, SettingsRepair::kCopyNotSaved);
  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL));
  LauncherContext next;
  next.LoadOnStartup();
  EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(context_.settings.Get()));
}

// A damaged copy is read member by member as a damaged record is, kept aside before it is written
// over, and the player told when the settings took something from it.
TEST_F(LauncherStartupTest, ADamagedCopyGivesWhatItStillHolds) {
  const std::string good = GoodRecord();
  const std::string cut_after_folder = good.substr(0, good.find("\"languageType\"") + 5);
  const struct {
    const char* what;
    std::string record;  // "" for none
    SettingsRepair repair;
  } cases[] = {
      {"no record", "", SettingsRepair::kSalvaged},
      {"a record without the game folder", R"({"languageType": 6})", SettingsRepair::kSalvaged},
      {"a damaged record", R"({"languageType": 6, "autoUpdate": 1})", SettingsRepair::kSalvaged},
      {"a whole record", GoodRecord(), SettingsRepair::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.corrupt",
                                L"save\\EnvConfig.json.bak.corrupt"})
      DeleteFileW(PathOf(name).c_str());
    if (!c.record.empty()) WriteFile(L"save\\EnvConfig.json", c.record);
    WriteFile(L"save\\EnvConfig.json.bak", cut_after_folder);
    LauncherContext context;
    context.LoadOnStartup();
    const LauncherSettings loaded = context.settings.Get();
    EXPECT_EQ(loaded.gamePath, kGameFolder);
    EXPECT_EQ(context.settingsRepair, c.repair);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak.corrupt"), cut_after_folder);
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), c.record == good ? good : WriteEnvConfig(loaded));
    EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(loaded));

    LauncherContext next;
    next.LoadOnStartup();
    EXPECT_EQ(next.settings.Get().gamePath, kGameFolder);
    EXPECT_EQ(next.settingsRepair, SettingsRepair::kNone);
  }
}

// A good record that lacks the game folder its copy names is written whole: the copy is never the
// only file that names the folder.
TEST_F(LauncherStartupTest, ARecordWithoutTheFolderItsCopyNamesIsWrittenWhole) {
  const LauncherSettings saved = SavedEarlier();
  WriteFile(L"save\\EnvConfig.json", R"({"languageType": 6, "closeToHide": false})");
  context_.LoadOnStartup();
  LauncherSettings expected = saved;
  expected.languageType = 6;
  expected.closeToHide = false;
  EXPECT_EQ(context_.settings.Get().gamePath, saved.gamePath);
  EXPECT_EQ(context_.settingsRepair, SettingsRepair::kNone);
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), WriteEnvConfig(expected));
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json.bak"), WriteEnvConfig(expected));
}

TEST_F(LauncherStartupTest, DownloadRecordIsReadWithItsKinds) {
  WriteFile(
      L"save\\Log.json",
      R"({"firstInstall": false, "downloadSize": -5, "downloadSpeed": 2048.0, "downloadVersion": "7_0_5"})");
  Loaded();
  EXPECT_FALSE(context_.firstInstall);
  EXPECT_EQ(context_.downloadSize, 0);
  EXPECT_EQ(context_.downloadSpeed, 2048);
  EXPECT_EQ(context_.downloadVersion.Get(), "7_0_5");
}

// Saved at every exit: a file that holds the record already is left as it is (its old time stays);
// one that differs is replaced.
TEST_F(LauncherStartupTest, SavingTheDownloadRecordReplacesOnlyAFileThatDiffers) {
  Loaded();  // the first run writes the record
  const FILETIME old = {0x2a000000, 0x01bf5000};  // late 1999
  auto setOld = [&] {
    HANDLE file = CreateFileW(PathOf(L"save\\Log.json").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
    CloseHandle(file);
  };
  auto written = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    EXPECT_TRUE(GetFileAttributesExW(PathOf(L"save\\Log.json").c_str(), GetFileExInfoStandard, &data));
    return CompareFileTime(&data.ftLastWriteTime, &old) != 0;
  };
  setOld();
  context_.SaveDownloadLog();
  EXPECT_FALSE(written());

  context_.downloadSize = 1234;
  context_.SaveDownloadLog();
  EXPECT_TRUE(written());
  EXPECT_EQ(ReadFile(L"save\\Log.json"), WriteDownloadRecord(context_.GetDownloadRecord()));

  // Same length, other bytes: replaced too.
  WriteFile(L"save\\Log.json", std::string(ReadFile(L"save\\Log.json").size(), ' '));
  setOld();
  context_.SaveDownloadLog();
  EXPECT_TRUE(written());
  EXPECT_EQ(ReadFile(L"save\\Log.json"), WriteDownloadRecord(context_.GetDownloadRecord()));
}

// A record the start found but could not read (another program held it) is not written over with
// what the run made up in its place, before exit or at it.
TEST_F(LauncherStartupTest, ADownloadRecordThatCouldNotBeReadAtStartIsNotWrittenOver) {
  DownloadRecord stored;
  stored.firstInstall = false;
  stored.downloadVersion = "10077_5_2";
  WriteFile(L"save\\Log.json", WriteDownloadRecord(stored));
  {
    testing_support::HeldFile held(PathOf(L"save\\Log.json"));
    ASSERT_TRUE(held.held());
    Loaded();
  }
  EXPECT_TRUE(context_.firstInstall.load());  // the default stood in
  EXPECT_FALSE(context_.SaveDownloadLog());
  EXPECT_EQ(ReadFile(L"save\\Log.json"), WriteDownloadRecord(stored));

  LauncherContext next;
  next.LoadOnStartup();
  EXPECT_FALSE(next.firstInstall.load());
  EXPECT_EQ(next.downloadVersion.Get(), "10077_5_2");
}

TEST_F(LauncherStartupTest, GidComesFromTheSaveFolderElseTheGamesSaveFolder) {
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"game").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"game\\save").c_str(), nullptr));
  WriteFile(L"save\\EnvConfig.json", "{\"languageType\": 0, \"gamePath\": \".\\\\game\"}");
  Loaded();
  EXPECT_EQ(context_.gid, "");
  WriteFile(L"game\\save\\gid.txt", "from-game\r\n");
  Loaded();
  EXPECT_EQ(context_.gid, "from-game\r\n");
  WriteFile(L"save\\gid.txt", "");
  Loaded();
  EXPECT_EQ(context_.gid, "");
  WriteFile(L"save\\gid.txt", std::string(2 * 1024 * 1024, 'g'));  // not an id: the next place counts
  Loaded();
  EXPECT_EQ(context_.gid, "from-game\r\n");
}

TEST_F(LauncherStartupTest, FirstRunGameFolderIsTheLauncherFolderWhenTheGameStandsThere) {
  EXPECT_EQ(FirstRunGameFolder(folder_.path()), GetDefaultInstallFolder());
  WriteFile(L"TOLV.exe", "MZ");
  std::wstring expected = folder_.path();
  expected.pop_back();
  EXPECT_EQ(FirstRunGameFolder(folder_.path()), expected);
}

TEST_F(LauncherStartupTest, FrameworkTextsAreSet) {
  std::wstring channel, image_language;
  UiHooks hooks;
  hooks.setProgramChannel = [&](const std::wstring& text) { channel = text; };
  hooks.setImageLanguageOverride = [&](const std::wstring& text) { image_language = text; };
  context_.SetUiHooks(hooks);
  Loaded();
  EXPECT_EQ(channel, L"JP");
  EXPECT_EQ(image_language, L"ja");
}

// A disk that refuses one of the writes of a mend, in turn: the damaged record kept aside, the
// mended record, its copy. Nothing is set aside or written over before what replaces it is in
// place, the player is told what could not be written, and once the disk has room again the next
// start mends the record with the game folder it held.
TEST(SettingsOnAFailingDiskTest, AWriteThatFailsLeavesTheRecordInPlace) {
  testing_support::FillableDisk disk;
  NEED_TEST_DISK(disk.folder());
  const std::string damaged = NineMembersWith("autoUpdate", "1");  // one page, the game folder in it
  const std::string good = GoodRecord();
  const struct {
    const char* what;
    std::string record, copy;  // "" for none
    uint64_t room;             // pages
    SettingsRepair repair;
    std::string record_after, corrupt_after, copy_after;  // "" for missing
  } cases[] = {
      {"no room: the damaged record cannot be kept aside", damaged, "", 0, SettingsRepair::kNotRepaired, damaged, "",
       ""},
      {"room for the kept copy only", damaged, "", 1, SettingsRepair::kNotRepaired, damaged, damaged, ""},
      {"no room for the record gone from beside its copy", "", good, 0, SettingsRepair::kNotRepaired, "", "", good},
      {"an empty record mended from its copy, no room for the copy", "<empty>", good, 1, SettingsRepair::kRestored,
       good, "<empty>", good},
      {"no room at a first run", "", "", 0, SettingsRepair::kNotSaved, "", "", ""},
  };
  const std::wstring previous = [] {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder);
  }();
  auto bytes = [](const std::string& text) { return text == "<empty>" ? std::string() : text; };
  auto read = [&disk](const wchar_t* name) {
    std::string text;
    return ReadTextFileW(disk.Join(name), text) ? (text.empty() ? std::string("<empty>") : text) : std::string();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    disk.MakeRoom();
    for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.bak", L"save\\EnvConfig.json.corrupt"})
      DeleteFileW(disk.Join(name).c_str());
    ASSERT_TRUE(MakeDirectoryPathW(disk.Join(L"save")));
    ASSERT_TRUE(WriteTextFileW(disk.Join(L"save\\Log.json"), WriteDownloadRecord(DownloadRecord())));
    if (!c.record.empty()) {
      ASSERT_TRUE(WriteTextFileW(disk.Join(L"save\\EnvConfig.json"), bytes(c.record)));
    }
    if (!c.copy.empty()) {
      ASSERT_TRUE(WriteTextFileW(disk.Join(L"save\\EnvConfig.json.bak"), c.copy));
    }
    ASSERT_TRUE(SetCurrentDirectoryW(disk.folder().c_str()));
    ASSERT_TRUE(disk.LeaveRoom(c.room));
    LauncherContext context;
    context.LoadOnStartup();
    SetCurrentDirectoryW(previous.c_str());
    EXPECT_EQ(context.settingsRepair, c.repair);
    if (!c.record.empty() || !c.copy.empty()) {
      EXPECT_EQ(context.settings.Get().gamePath, kGameFolder);
    }
    EXPECT_EQ(read(L"save\\EnvConfig.json"), c.record_after);
    EXPECT_EQ(read(L"save\\EnvConfig.json.corrupt"), c.corrupt_after);
    EXPECT_EQ(read(L"save\\EnvConfig.json.bak"), c.copy_after);
    std::vector<std::wstring> left;
    ListFileNamesW(disk.Join(L"save"), L"*.tmp", left);
    EXPECT_TRUE(left.empty()) << "a temporary is left";

    // A save of that run fails the same way, and says so.
    if (c.repair == SettingsRepair::kNotRepaired) {
      ASSERT_TRUE(SetCurrentDirectoryW(disk.folder().c_str()));
      EXPECT_FALSE(context.SaveEnvConfig());
      SetCurrentDirectoryW(previous.c_str());
      EXPECT_EQ(read(L"save\\EnvConfig.json"), c.record_after);
    }

    disk.MakeRoom();
    ASSERT_TRUE(SetCurrentDirectoryW(disk.folder().c_str()));
    LauncherContext next;
    next.LoadOnStartup();
    SetCurrentDirectoryW(previous.c_str());
    if (!c.record.empty() || !c.copy.empty()) {
      EXPECT_EQ(next.settings.Get().gamePath, kGameFolder);
    }
    EXPECT_EQ(read(L"save\\EnvConfig.json"), WriteEnvConfig(next.settings.Get()));
  }
}

// A save of the download record that the disk refuses (full, or the record held by another
// program) fails, leaving the last record whole and no temporary file beside it; once the disk
// takes it again, the next save (the one at exit, say) writes it.
TEST(DownloadRecordOnAFailingDiskTest, ASaveThatFailsLeavesTheLastRecordWhole) {
  testing_support::FillableDisk disk;
  testing_support::TempDir temp;
  const std::wstring root = disk.folder().empty() ? temp.path() : disk.folder() + L"\\";
  const std::wstring record = root + L"save\\Log.json";
  std::unique_ptr<testing_support::HeldFile> held;
  const struct {
    const char* what;
    bool needsDisk;
    std::function<void()> refuse, release;
  } cases[] = {
      {"the disk is full", true, [&] { EXPECT_TRUE(disk.LeaveRoom(0)); }, [&] { disk.MakeRoom(); }},
      {"another program holds the record", false,
       [&] {
         held = std::make_unique<testing_support::HeldFile>(record);
         EXPECT_TRUE(held->held());
       },
       [&] { held.reset(); }},
  };
  const std::wstring previous = [] {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder);
  }();
  auto read = [&record] {
    std::string text;
    return ReadTextFileW(record, text) ? text : std::string("<missing>");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsDisk && disk.folder().empty()) continue;  // told at the end
    ASSERT_TRUE(MakeDirectoryPathW(root + L"save"));
    const std::string last = WriteDownloadRecord(DownloadRecord());
    ASSERT_TRUE(WriteTextFileW(record, last));
    ASSERT_TRUE(SetCurrentDirectoryW(root.c_str()));
    LauncherContext context;
    context.firstInstall = false;
    context.downloadVersion.Set("10077_5_2");

    c.refuse();
    EXPECT_FALSE(context.SaveDownloadLog());
    c.release();
    EXPECT_EQ(read(), last);
    std::vector<std::wstring> left;
    ListFileNamesW(root + L"save", L"*.tmp", left);
    EXPECT_TRUE(left.empty()) << "a temporary is left";

    EXPECT_TRUE(context.SaveDownloadLog());
    SetCurrentDirectoryW(previous.c_str());
    EXPECT_EQ(read(), WriteDownloadRecord(context.GetDownloadRecord()));
  }
  NEED_TEST_DISK(disk.folder());
}

}  // namespace
