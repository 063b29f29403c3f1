/*
 * Exercises the file helpers against real files in a fresh temporary folder for each test that
 * touches the disk. The small helpers at the top build the starting state and inspect the result
 * through plain Win32 calls, so the code under test is not judged by itself. Many tests run both
 * the narrow and the wide form, and pre-fill output arguments to see whether a failure leaves them
 * alone. The rewriting tests also list the folder afterwards, since a leftover temporary counts as
 * a failure.
 */
#include "app/files/file_util.h"

#include <windows.h>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "app/files/replace_file.h"
#include "support/ascii_text.h"
#include "support/test_paths.h"

namespace {

using testing_support::Narrow;
using testing_support::TempDir;
using Names = std::vector<std::string>;

// Replaces whatever the path held. The handle is closed before returning, so later steps meet no
// sharing conflict from here. Its ASSERT ends this helper and records the failure, but the calling
// test runs on.
void PutFile(const std::wstring& path, const std::string& bytes = "x") {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

void PutFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << Narrow(path); }

// True for folders as well as files, which lets the tests use it for both.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Names in a folder other than . and ..
std::set<std::wstring> FolderEntries(const std::wstring& folder) {
  // The folder must end with a separator, as the search pattern is just the folder plus an
  // asterisk. A folder that can't be searched gives an empty set, the same as an empty one.
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(entry.cFileName, L".") && wcscmp(entry.cFileName, L"..")) names.insert(entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

// Switches the current folder for one test: the working folders are relative to it.
class CurrentFolder {
 public:
  // Declare it after the TempDir: it is then destroyed first, and the process has left the folder
  // by the time TempDir's destructor runs. Windows won't remove a folder that is a process's
  // current one.
  explicit CurrentFolder(const std::wstring& folder) {
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
    SetCurrentDirectoryW(folder.c_str());
  }
  ~CurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }

 private:
  std::wstring previous_;
};

// Forward slashes become backslashes, and a run of trailing separators counts as one: "C:\a"
// followed by three of them strips to "C:\a". A lone separator strips to nothing, while an empty
// path with add gives a single backslash.
TEST(NormalizeFolderPath, AddOrStripSeparators) {
  struct Case {
    std::string path;
    bool add;
    std::string expected;
  } cases[] = {
      {"", true, "\\"},           {"", false, ""},
      {"a/b/", false, "a\\b"},    {"a/b", true, "a\\b\\"},
      {"C:\\a\\\\\\", false, "C:\\a"}, {"C:\\a\\", true, "C:\\a\\"},
      {".\\save", true, ".\\save\\"},  {"/", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeFolderPathA(c.path, c.add), c.expected) << c.path << " " << c.add;
    // Widening char by char is enough because the cases are plain ASCII.
    EXPECT_EQ(NormalizeFolderPathW(std::wstring(c.path.begin(), c.path.end()), c.add),
              std::wstring(c.expected.begin(), c.expected.end()));
  }
}

// The folder part comes back with backslashes and without its last separator. A separator at the
// very start leaves no folder to return, so "\name" fails just as "name" does, whereas "dir\"
// succeeds with an empty name.
TEST(SplitPath, AtTheLastSeparator) {
  struct Case {
    std::string path;
    bool ok;
    std::string folder, name;
  } cases[] = {
      {"a/b\\c.txt", true, "a\\b", "c.txt"},
      {"dir/name", true, "dir", "name"},
      {"dir\\", true, "dir", ""},
      {"\\name", false, "old", "old"},
      {"name", false, "old", "old"},
      {"", false, "old", "old"},
  };
  for (const Case& c : cases) {
    // The "old" values show that a failed split leaves both outputs as they were.
    std::string folder = "old", name = "old";
    EXPECT_EQ(SplitPathA(c.path, folder, name), c.ok) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    std::wstring wide_folder = L"old", wide_name = L"old";
    EXPECT_EQ(SplitPathW(std::wstring(c.path.begin(), c.path.end()), wide_folder, wide_name), c.ok);
    EXPECT_EQ(wide_folder, std::wstring(c.folder.begin(), c.folder.end()));
    EXPECT_EQ(wide_name, std::wstring(c.name.begin(), c.name.end()));
  }
}

TEST(ListFilesRecursive, OwnFilesFirstThenSubFoldersWithExclusionsAtEveryDepth) {
  TempDir temp;
  PutFile(temp.Join(L"top1"));
  PutFile(temp.Join(L"skip"));  // a file named like an excluded folder is listed
  PutFolder(temp.Join(L"cef"));
  PutFile(temp.Join(L"cef\\a.pak"));
  PutFolder(temp.Join(L"cef\\locales"));
  PutFile(temp.Join(L"cef\\locales\\en-US.pak"));
  PutFolder(temp.Join(L"cef\\skip"));
  PutFile(temp.Join(L"cef\\skip\\hidden"));
  PutFolder(temp.Join(L"Other"));  // exclusion is case-sensitive
  PutFile(temp.Join(L"Other\\shown"));
  PutFolder(temp.Join(L"skipped_tree"));

  // The temporary folder's path ends with a separator, which is cut off below to form the given
  // path.
  const std::string root = Narrow(temp.path());
  Names files{"already"};
  // The folder given with forward slashes and no trailing separator still yields backslashes.
  std::string given = root.substr(0, root.size() - 1);
  std::replace(given.begin(), given.end(), '\\', '/');
  // "other" in the exclusions doesn't match the folder "Other", so the file in it is expected in
  // the list.
  int count = ListFilesRecursive(given, files, {"skip", "skipped_tree", "other"});
  const std::string prefix = NormalizeFolderPathA(given, true);
  Names expected{"already", prefix + "top1", prefix + "skip", prefix + "cef\\a.pak",
                 prefix + "cef\\locales\\en-US.pak", prefix + "Other\\shown"};
  // The returned count is the size of the whole list, not the number added: five files are found,
  // but "already" makes it 6.
  EXPECT_EQ(count, static_cast<int>(expected.size()));
  // Windows promises no enumeration order, so contents are compared sorted, and the order rules
  // are checked separately on the unsorted list.
  Names sorted_files = files, sorted_expected = expected;
  std::sort(sorted_files.begin(), sorted_files.end());
  std::sort(sorted_expected.begin(), sorted_expected.end());
  EXPECT_EQ(sorted_files, sorted_expected);
  // A folder's own files come before any file of its sub-folders, and a sub-folder's files
  // stay together (depth first).
  auto at = [&files](const std::string& path) { return std::find(files.begin(), files.end(), path) - files.begin(); };
  // The later of the two top-level files must still precede the earlier of the two sub-folder
  // files.
  EXPECT_LT(std::max(at(prefix + "top1"), at(prefix + "skip")),
            std::min(at(prefix + "cef\\a.pak"), at(prefix + "Other\\shown")));
  EXPECT_LT(at(prefix + "cef\\a.pak"), at(prefix + "cef\\locales\\en-US.pak"));
  // A distance of 1 means that no file of another folder slipped in between the two.
  EXPECT_EQ(std::abs(at(prefix + "cef\\a.pak") - at(prefix + "cef\\locales\\en-US.pak")), 1);

  // A missing folder returns -1 and keeps the caller's entries, so it can be told from an empty
  // folder.
  Names untouched{"kept"};
  EXPECT_EQ(ListFilesRecursive(root + "missing", untouched, {}), -1);
  EXPECT_EQ(untouched, Names{"kept"});
}

TEST(ListFilesRecursive, WideFormKeepsNamesOutsideTheAnsiCodePage) {
  TempDir temp;
  PutFolder(temp.Join(L"\u65E5\u672C"));
  PutFile(temp.Join(L"\u65E5\u672C\\\u00E9\u30D5.pak"));
  PutFolder(temp.Join(L"\u65E5\u672C\\skip"));
  PutFile(temp.Join(L"\u65E5\u672C\\skip\\hidden"));
  std::vector<std::wstring> files;
  // The Japanese folder name must survive both the search and the joined path, and the exclusion
  // has to work below it.
  EXPECT_EQ(ListFilesRecursiveW(temp.path(), files, {L"skip"}), 1);
  EXPECT_EQ(files, std::vector<std::wstring>{temp.Join(L"\u65E5\u672C\\\u00E9\u30D5.pak")});
  EXPECT_EQ(ListFilesRecursiveW(temp.Join(L"missing"), files, {}), -1);
}

TEST(ListSubFolders, BareNamesOfImmediateFolders) {
  TempDir temp;
  PutFolder(temp.Join(L"1_0_1"));
  PutFolder(temp.Join(L"1_0_2"));
  PutFolder(temp.Join(L"1_0_2\\deeper"));
  PutFile(temp.Join(L"file"));
  // Unlike ListFilesRecursive, this call replaces the list: "stale" is gone and the result is 2.
  // The nested "deeper" folder and the plain file don't count.
  Names names{"stale"};
  EXPECT_EQ(ListSubFolders(Narrow(temp.path()), names), 2);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"1_0_1", "1_0_2"}));
  EXPECT_EQ(ListSubFolders(Narrow(temp.Join(L"missing")), names), -1);
}

TEST(ReadTextFile, WholeFileAsBytes) {
  TempDir temp;
  // The explicit length of 20 keeps the zero byte and the tail after it, which a plain literal
  // would cut at 14 bytes.
  const std::string bytes("\xEF\xBB\xBF{\r\n\t\"a\" : 1\0tail\n", 20);
  PutFile(temp.Join(L"EnvConfig.json"), bytes);
  std::string content = "stale";
  ASSERT_TRUE(ReadTextFileW(temp.Join(L"EnvConfig.json"), content));
  EXPECT_EQ(content, bytes);  // no byte-order mark removed, no newline translated
  content = "stale";
  ASSERT_TRUE(ReadTextFileA(Narrow(temp.Join(L"EnvConfig.json")), content));
  EXPECT_EQ(content, bytes);

  // An empty file is a success that clears the old content, unlike a missing one.
  PutFile(temp.Join(L"empty"), "");
  ASSERT_TRUE(ReadTextFileA(Narrow(temp.Join(L"empty")), content));
  EXPECT_EQ(content, "");

  content = "default";  // a caller's pre-filled default survives a missing file
  EXPECT_FALSE(ReadTextFileW(temp.Join(L"missing"), content));
  EXPECT_FALSE(ReadTextFileA(Narrow(temp.Join(L"missing")), content));
  EXPECT_FALSE(ReadTextFileW(temp.path(), content));  // a folder is not a file
  EXPECT_EQ(content, "default");
}

TEST(WriteTextFile, ReplacesWholeAndLeavesNoTemporary) {
  TempDir temp;
  const std::wstring path = temp.Join(L"Log.json");
  // The length of 30 takes in the final zero byte, so a writer that stops at a terminator would
  // fail the comparison.
  const std::string first("first\r\ncontent that is longer\0", 30);
  ASSERT_TRUE(WriteTextFileW(path, first));
  std::string content;
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, first);
  // Shorter than the first content, so a tail left over from the 30 bytes would show.
  ASSERT_TRUE(WriteTextFileA(Narrow(path), "short"));
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "short");
  ASSERT_TRUE(WriteTextFileA(Narrow(path), ""));
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "");
  EXPECT_EQ(FolderEntries(temp.path()), std::set<std::wstring>{L"Log.json"});

  // The writer doesn't create missing parent folders.
  EXPECT_FALSE(WriteTextFileW(temp.Join(L"missing\\Log.json"), "x"));
  EXPECT_FALSE(WriteTextFileA(Narrow(temp.Join(L"missing\\Log.json")), "x"));
  EXPECT_FALSE(Exists(temp.Join(L"missing")));
}

TEST(WriteTextFile, FailedWriteKeepsTheOriginal) {
  TempDir temp;
  const std::wstring path = temp.Join(L"EnvConfig.json");
  PutFile(path, "player settings");
  // The writer fails after half the data, as a full disk does.
  bool wrote_half = false;
  // The callback gets the temporary's handle and its result decides the outcome: false drops the
  // temporary and leaves the original untouched.
  EXPECT_FALSE(ReplaceFileContents(path, [&wrote_half](HANDLE file) {
    wrote_half = WriteAllBytes(file, "{\"gam", 5);
    return false;
  }));
  // Proves that the failure came from the callback, after data was written, and not from an
  // earlier step.
  EXPECT_TRUE(wrote_half);
  std::string content;
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "player settings");
  EXPECT_EQ(FolderEntries(temp.path()), std::set<std::wstring>{L"EnvConfig.json"});
}

TEST(WriteTextFile, ReportsFailureWhenTheOriginalCannotBeReplaced) {
  TempDir temp;
  const std::wstring path = temp.Join(L"EnvConfig.json");
  PutFile(path, "player settings");
  // Another handle lets others read and write but not delete or rename: truncating in place
  // would succeed and half-write; replacing must fail honestly and keep the content.
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteTextFileW(path, "new"));
  CloseHandle(holder);
  std::string content;
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "player settings");
  EXPECT_EQ(FolderEntries(temp.path()), std::set<std::wstring>{L"EnvConfig.json"});

  // The read-only attribute is a second way to block the replacement, this time with no other
  // handle open.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WriteTextFileW(path, "new"));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "player settings");
}

TEST(ReadWholeFile, ReadsTheCountAndClosesTheHandle) {
  TempDir temp;
  const std::wstring path = temp.Join(L"old.bin");
  PutFile(path, "0123456789");
  // Opens anew for each call because ReadWholeFile closes the handle it is given. Delete sharing
  // is left out, so one leaked handle would make the final DeleteFileW fail.
  auto open = [&path] {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  uint64_t size = 0;
  // The caller owns the buffer and releases it with free.
  char* buffer = ReadWholeFile(open(), 10, &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(size, 10u);
  free(buffer);
  // A marker value: asking for 11 bytes of a 10-byte file must return null without touching the
  // size.
  size = 77;
  EXPECT_EQ(ReadWholeFile(open(), 11, &size), nullptr);  // short read
  EXPECT_EQ(size, 77u);
  // Zero bytes still give a buffer that must be freed, which keeps null as the sign of failure.
  // The size argument may be left out.
  buffer = ReadWholeFile(open(), 0);
  ASSERT_NE(buffer, nullptr);
  free(buffer);
  EXPECT_EQ(ReadWholeFile(INVALID_HANDLE_VALUE, 1), nullptr);
  // Every handle was closed: the file can now be deleted without sharing conflicts.
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(MakeDirectoryPath, CreatesEveryLevel) {
  TempDir temp;
  CurrentFolder current(temp.path());
  // Three levels are missing here, and CreateDirectoryW makes one per call, so the helper has to
  // work its way down from "update".
  EXPECT_TRUE(MakeDirectoryPathA(".\\update\\predownload\\1_2_3"));
  EXPECT_TRUE(IsDirectoryW(temp.Join(L"update\\predownload\\1_2_3")));
  EXPECT_TRUE(MakeDirectoryPathW(L"./save"));
  EXPECT_TRUE(IsDirectoryW(temp.Join(L"save")));
  EXPECT_TRUE(MakeDirectoryPathW(temp.Join(L"Games/X")));  // absolute: the drive root fails harmlessly
  EXPECT_TRUE(IsDirectoryW(temp.Join(L"Games\\X")));
  EXPECT_TRUE(MakeDirectoryPathW(temp.Join(L"Games\\X")));  // already there
  EXPECT_FALSE(MakeDirectoryPathA(""));
  EXPECT_FALSE(MakeDirectoryPathW(L""));
}

TEST(DeleteFolderTree, RemovesReadOnlyFilesAndFolders) {
  TempDir temp;
  const std::wstring tree = temp.Join(L"update");
  PutFolder(tree);
  PutFolder(tree + L"\\a");
  PutFolder(tree + L"\\a\\b");
  PutFile(tree + L"\\top.txt");
  PutFile(tree + L"\\a\\b\\locked.bin");
  PutFile(tree + L"\\a\\hidden.bin");
  // Windows refuses to delete read-only files and folders, so the attribute must be cleared on the
  // way. The folder "b" gets it too, as removing a folder is a separate call.
  SetFileAttributesW((tree + L"\\a\\b\\locked.bin").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW((tree + L"\\a\\hidden.bin").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW((tree + L"\\a\\b").c_str(), FILE_ATTRIBUTE_READONLY);
  DeleteFolderTreeW(tree);
  EXPECT_FALSE(Exists(tree));

  PutFolder(tree);
  PutFile(tree + L"\\r.bin");
  SetFileAttributesW((tree + L"\\r.bin").c_str(), FILE_ATTRIBUTE_READONLY);
  // Second round for the narrow form, given a trailing forward slash.
  DeleteFolderTreeA(Narrow(tree) + "/");
  EXPECT_FALSE(Exists(tree));
  DeleteFolderTreeW(tree);  // a missing folder is no error
}

TEST(RemoveEmptyFolders, RemovesFoldersWithoutFilesAtAnyDepthAndKeepsTheRest) {
  TempDir temp;
  const std::wstring root = temp.Join(L"update");
  // Parents come before their children, since PutFolder creates a single level. The empty first
  // entry creates the root itself.
  for (const wchar_t* folder : {L"", L"\\Data", L"\\Data\\sub", L"\\Data\\sub\\deeper", L"\\Sound Banks",
                                L"\\Kept", L"\\Kept\\empty", L"\\predownload", L"\\predownload\\10077_2_0"}) {
    PutFolder(root + folder);
  }
  PutFile(root + L"\\Kept\\file.bin");
  PutFile(root + L"\\apply_list.txt");
  // "Data" holds nothing but nested folders, so it goes once they are gone. "Kept" stays for its
  // file but loses its empty child, and the excluded "predownload" isn't entered, so its empty
  // child survives.
  RemoveEmptyFoldersW(root, {L"predownload"});
  EXPECT_EQ(FolderEntries(root + L"\\"), (std::set<std::wstring>{L"Kept", L"apply_list.txt", L"predownload"}));
  EXPECT_EQ(FolderEntries(root + L"\\Kept\\"), std::set<std::wstring>{L"file.bin"});
  EXPECT_TRUE(Exists(root + L"\\predownload\\10077_2_0"));

  // Nothing but empty folders: the folder itself stays.
  RemoveEmptyFoldersW(root + L"\\predownload", {});
  EXPECT_TRUE(FolderEntries(root + L"\\predownload\\").empty());
  EXPECT_TRUE(Exists(root + L"\\predownload"));
}

// Temporaries of rewrites: name.<process>-<thread>-<n>.tmp. Those no writer holds open go,
// whatever process id they carry (the sweeping process's own too: it may have the id of the
// killed one); a temporary still being written stays, and so does any other name, whatever it
// looks like.
TEST(RemoveStaleTemporaryFiles, OnlyTemporariesNoWriterHoldsGo) {
  TempDir temp;
  // Names built with the running process's id show that matching the id doesn't protect a file.
  const std::wstring own = std::to_wstring(GetCurrentProcessId());
  const std::wstring root = temp.Join(L"");
  PutFolder(root + L"sub");
  // The last one lies in a sub-folder, to tell the two recursion settings apart.
  const std::wstring stale[] = {L"Log.json." + own + L"-12-0.tmp", L"version_map.txt.4000-7-31.tmp",
                                L"sub\\a.bin.cfg." + own + L"-1-2.tmp"};
  // Near misses of the pattern: no numbers, two numbers in place of three, a letter as the thread,
  // something after .tmp, no name in front, and a process field that starts with a letter.
  const std::wstring kept[] = {L"notes.tmp", L"a." + own + L"-1.tmp", L"a." + own + L"-x-1.tmp",
                               L"a." + own + L"-1-2.tmp.bak", L"." + own + L"-1-2.tmp", L"a.b" + own + L"-1-2.tmp",
                               L"sub\\keep.bin"};
  for (const std::wstring& name : stale) PutFile(root + name);
  for (const std::wstring& name : kept) PutFile(root + name);
  // Stays open through both sweeps, which is what must save it, since its name follows the
  // pattern.
  TemporaryFile writing(root + L"EnvConfig.json");
  DWORD error = 0;
  ASSERT_TRUE(writing.Create(&error)) << error;

  RemoveStaleTemporaryFiles(root, false);
  EXPECT_FALSE(Exists(root + stale[0]));
  EXPECT_FALSE(Exists(root + stale[1]));
  EXPECT_TRUE(Exists(root + stale[2])) << "not below the folder without recursion";
  RemoveStaleTemporaryFiles(root, true);
  EXPECT_FALSE(Exists(root + stale[2]));
  for (const std::wstring& name : kept) EXPECT_TRUE(Exists(root + name)) << Narrow(name);
  EXPECT_TRUE(Exists(writing.path())) << "a temporary still being written went";

  // One file's temporaries only, in a folder shared with others.
  const std::wstring mine = L"LomaN.ttf." + own + L"-1-1.tmp", theirs = L"LomaB.ttf." + own + L"-1-1.tmp";
  // Starts with the swept file's name but is a temporary of another file, "LomaN.ttf.x", so a bare
  // prefix match would wrongly take it.
  const std::wstring longer = L"LomaN.ttf.x." + own + L"-1-1.tmp";
  for (const std::wstring& name : {mine, theirs, longer}) PutFile(root + name);
  RemoveStaleTemporaryFilesOf(root + L"LomaN.ttf");
  EXPECT_FALSE(Exists(root + mine));
  EXPECT_TRUE(Exists(root + theirs));
  EXPECT_TRUE(Exists(root + longer));
}

// The temporary replaces its final name through the handle it was written with, so it is never
// free for a sweep to take; one that is given up goes with its writer.
TEST(TemporaryFile, ReplacesTheFinalNameOrGoes) {
  TempDir temp;
  const std::wstring path = temp.Join(L"version_map.txt");
  PutFile(path, "old map");
  DWORD error = 0;
  {
    // Goes out of scope without MoveOverFinal, so its destructor has to remove the half-written
    // temporary.
    TemporaryFile given_up(path);
    ASSERT_TRUE(given_up.Create(&error)) << error;
    ASSERT_TRUE(WriteAllBytes(given_up.handle(), "half", 4));
  }
  EXPECT_EQ(FolderEntries(temp.path()), std::set<std::wstring>{L"version_map.txt"});

  // Still in scope during the checks below, so the new content must be readable and the temporary
  // name gone before the destructor runs.
  TemporaryFile written(path);
  ASSERT_TRUE(written.Create(&error)) << error;
  ASSERT_TRUE(WriteAllBytes(written.handle(), "new map", 7));
  ASSERT_TRUE(written.MoveOverFinal()) << GetLastError();
  std::string content;
  ASSERT_TRUE(ReadTextFileW(path, content));
  EXPECT_EQ(content, "new map");
  EXPECT_EQ(FolderEntries(temp.path()), std::set<std::wstring>{L"version_map.txt"});
}

TEST(WriteAllBytes, EveryByteWhateverThePieceLimit) {
  TempDir temp;
  const std::wstring path = temp.Join(L"font.ttf");
  // 14 bytes with a zero in the middle, so neither the writer nor the comparison may stop at a
  // terminator.
  const std::string data("0123456789\0abc", 14);
  // A limit of 3 doesn't divide 14 and leaves a last piece of 2 bytes. 14 fits exactly, 64 exceeds
  // the data, and 0 must still write everything.
  for (DWORD limit : {0u, 1u, 3u, 14u, 64u}) {
    ASSERT_TRUE(ReplaceFileContents(path, [&data, limit](HANDLE file) {
      return WriteAllBytes(file, data.data(), data.size(), limit);
    })) << limit;
    std::string content;
    ASSERT_TRUE(ReadTextFileW(path, content));
    EXPECT_EQ(content, data) << limit;
  }
}

// The folder and file checks exclude each other: a file is no directory, a folder is no file, and
// a missing name is neither. An empty path is not taken for the current folder.
TEST(IsDirectory, RelativeAndAbsolute) {
  TempDir temp;
  CurrentFolder current(temp.path());
  PutFolder(temp.Join(L"cef"));
  PutFile(temp.Join(L"file"));
  EXPECT_TRUE(IsDirectoryA("cef"));
  EXPECT_TRUE(IsDirectoryA(".\\cef\\"));
  EXPECT_TRUE(IsDirectoryW(temp.Join(L"cef")));
  EXPECT_FALSE(IsDirectoryW(L"file"));
  EXPECT_FALSE(IsDirectoryW(L"missing"));
  EXPECT_FALSE(IsDirectoryA(""));
  EXPECT_TRUE(FileExistsA("file"));
  EXPECT_FALSE(FileExistsW(L"cef"));
  EXPECT_FALSE(FileExistsW(L"missing"));
}

TEST(GetFileSize64, SizesBeyondFourGibibytes) {
  TempDir temp;
  const std::wstring path = temp.Join(L"sparse.bin");
  // 5 GiB plus 3 is 5368709123. Cut to 32 bits it would read 1073741827, so losing the high half
  // shows. The 64-bit operand keeps the shift from overflowing int.
  const uint64_t size = (uint64_t{5} << 30) + 3;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  // Moving the pointer and setting the end gives the file its length without writing 5 GiB of
  // data.
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
  uint64_t reported = 0;
  ASSERT_TRUE(GetFileSize64W(path, reported));
  EXPECT_EQ(reported, size);
  ASSERT_TRUE(GetFileSize64A(Narrow(path), reported));
  EXPECT_EQ(reported, size);
  // A missing file and a folder both report failure rather than a size of zero.
  EXPECT_FALSE(GetFileSize64W(temp.Join(L"missing"), reported));
  EXPECT_FALSE(GetFileSize64W(temp.path(), reported));
}

}  // namespace
