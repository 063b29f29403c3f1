#pragma once

// The steps shared by the launcher and the game pass for one file of the update map: is the new
// file already in place, build it from a patch, check it against the map, move it into place.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "update/apply/apply_services.h"

// Failure numbers reported as path "(" number ")" next to the patcher's and Win32's numbers.
constexpr uint32_t kApplyDigestMismatch = 10003;  // the new file is not the one the map lists
constexpr uint32_t kApplyUnsafePath = 10004;      // the path would leave its folder, or is not UTF-8

// What a failed apply says, and how its detail names a file it could not put in place: the path
// and the failure number ("version_map.txt(5)").
constexpr char kApplyFailedText[] = "Apply Failed";
std::string FailedFileEntry(const std::string& path, uint32_t number);

// A file as the new version map lists it.
struct NewFileInfo {
  std::string md5;
  int64_t size = 0;
};

// True when the file exists with the listed size and digest.
bool FileMatches(const std::wstring& path, const NewFileInfo& info, ApplyServices* services);

// One file that arrives as a patch or whole in the update folder.
struct NewFileJob {
  std::wstring source;     // update folder + path: the download, or where the patch builds to
  std::wstring patch;      // the patch file; empty when the file came whole
  std::wstring base;       // the installed file the patch applies to
  bool inMemory = false;   // patch with the in-memory patcher
  NewFileInfo expected;
};

// How the files of a pass arrive: as patches (path + suffix in the update folder) or whole.
struct PatchSettings {
  std::set<std::string> patched;  // paths the patch list holds; empty when not patching
  std::string suffix;             // ".patch" or ".qzdiff"
  bool inMemory = false;          // patch with the in-memory patcher (patch option 1)
};

// The job for path (UTF-8, as the map lists it), arriving at source, patched from base.
NewFileJob MakeNewFileJob(const PatchSettings& patching, const std::string& path,
                          const std::wstring& source, const std::wstring& base,
                          const NewFileInfo& expected);

// The wide relative path of a map path, when it is safe to join to its folder.
bool ResolveMapPath(const std::string& path, std::wstring* relative);

// Leaves the new file at job.source, checked against the map: patched from job.base unless the
// source already is the new file. 0, or the failure number (the patcher's, 10000 for the
// in-memory patcher, kApplyDigestMismatch).
uint32_t PrepareNewFile(const NewFileJob& job, ApplyServices* services);

// After PrepareNewFile failed: a patch that did not build, or built another file than the map
// lists (the installed file it patched differs from the one the patch was made against), is
// deleted with what it built, so that the file can be fetched whole. True when it was; false for
// a file that came whole and for a patch cancelled by a closing launcher (it is kept).
bool DiscardFailedPatch(const NewFileJob& job);

// Once a file is in place, nothing the update folder holds for it is of use any more: the copy
// downloaded or built at source, its patch under each suffix given, their resume files and the
// temporary of a patch write that a kill cut short. Deletes what there is of them.
void DiscardLeftoversOf(const std::wstring& source, const std::vector<std::wstring>& patchSuffixes);

// Creates the folders of a file path that are missing.
void MakeParentFolders(const std::wstring& filePath);

// Moves source over target (falling back to copy and delete), three tries 150 ms apart while
// the target is locked. 0, or the last Win32 error.
uint32_t MoveIntoPlace(const std::wstring& source, const std::wstring& target);

// Puts the temporary map in place of the committed one in a single step (a rename), so the
// committed map is always either the old or the new one whole; three tries 150 ms apart while it
// is locked. 0, or the Win32 error (both maps then stay as they were).
uint32_t CommitVersionMap(const std::wstring& temporaryMap, const std::wstring& committedMap);
