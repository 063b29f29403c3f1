/*
 * Keeps the list of pending ranges of a download in a JSON file beside it. Reading goes in stages:
 * ReadResumeJson loads and parses the text, ReadPendingRanges sorts the content into stale, all
 * finished or pending, and ReadResumeFile acts on that, deleting both files when it is stale.
 * WriteResumeFile produces the same shape that the reader checks, so a change of member names or
 * types has to be made on both sides.
 */
#include "update/download/resume_file.h"

#include <windows.h>

#include <json/json.h>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "update/apply/apply_paths.h"

namespace {

// A missing file, an unreadable one and bad JSON all come back as the same false; the parser's
// error text is dropped.
bool ReadResumeJson(const std::string& filePath, Json::Value& root) {
  std::string text;
  std::string error;
  return ReadTextFileW(WidePathOf(ResumeFilePath(filePath)), text) && ParseJsonText(text, root, error);
}

bool NamesMd5(const Json::Value& root, const std::string& md5) {
  // The type is checked before the lookup, since JsonCpp does not allow a member name on an array
  // or a plain value. A missing "md5" reads as null and fails the isString test.
  if (!root.isObject()) return false;
  const Json::Value& stored = root["md5"];
  return stored.isString() && stored.asString() == md5;
}

// One element of "infoList"; false when it is damaged (not an object of integers).
bool ReadRange(const Json::Value& element, ChunkRange& range) {
  if (!element.isObject()) return false;
  const Json::Value& index = element["index"];
  const Json::Value& begin = element["begin"];
  const Json::Value& end = element["end"];
  // asInt and asInt64 fail on values of another type or out of range, so the checks have to come
  // first.
  if (!index.isInt() || !begin.isInt64() || !end.isInt64()) return false;
  range.index = index.asInt();
  range.begin = begin.asInt64();
  range.end = end.asInt64();
  // An end below begin is let through here: begin 100 with end 99 is a range with no bytes left,
  // which ReadPendingRanges drops.
  return range.begin >= 0 && range.end >= 0;
}

enum class ResumeContent { kStale, kAllFinished, kPending };

// What a parsed resume file says about a download of the file with this MD5.
ResumeContent ReadPendingRanges(const Json::Value& root, const std::string& md5, FileChunkList& ranges) {
  if (!NamesMd5(root, md5)) return ResumeContent::kStale;
  const Json::Value& list = root["infoList"];
  if (!list.isArray()) return ResumeContent::kStale;
  // Collected apart from the caller's list, so ranges changes only when kPending is returned. One
  // damaged element makes the whole list stale, whereas an empty list counts as all finished.
  FileChunkList pending;
  for (const Json::Value& element : list) {
    ChunkRange range;
    if (!ReadRange(element, range)) return ResumeContent::kStale;
    if (range.end >= range.begin) pending.push_back(range);
  }
  if (pending.empty()) return ResumeContent::kAllFinished;
  ranges.swap(pending);
  return ResumeContent::kPending;
}

void DeleteIfPresent(const std::string& path) {
  const std::wstring wide = WidePathOf(path);
  if (FileExistsW(wide)) DeleteFileW(wide.c_str());
}

}  // namespace

std::string ResumeFilePath(const std::string& filePath) { return filePath + ".cfg"; }

bool ReadResumeFile(const std::string& filePath, const std::string& md5, FileChunkList& ranges) {
  Json::Value root;
  if (!ReadResumeJson(filePath, root)) return false;
  switch (ReadPendingRanges(root, md5, ranges)) {
    case ResumeContent::kPending:
      return true;
    case ResumeContent::kAllFinished:
      // Every byte is on disk (the program stopped before or during the final check): the file's
      // MD5 decides, so a complete file is not thrown away.
      return false;
    case ResumeContent::kStale:
      break;
  }
  // The data on disk goes too: without a matching list nothing tells which of its bytes belong to
  // this MD5.
  DeleteFileAndResumeFile(filePath);
  return false;
}

bool WriteResumeFile(const std::string& filePath, const std::string& md5, const FileChunkList& ranges) {
  std::wstring folder;
  std::wstring name;
  if (SplitPathW(WidePathOf(filePath), folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
  Json::Value root(Json::objectValue);
  root["md5"] = md5;
  // The assignment returns the member stored in root, so entries appended to list land in root
  // itself.
  Json::Value& list = root["infoList"] = Json::Value(Json::arrayValue);
  // Ranges are written as given, finished ones included; the reader filters them out.
  for (const ChunkRange& range : ranges) {
    Json::Value entry(Json::objectValue);
    entry["index"] = range.index;
    entry["begin"] = static_cast<Json::Int64>(range.begin);
    entry["end"] = static_cast<Json::Int64>(range.end);
    list.append(entry);
  }
  return WriteTextFileW(WidePathOf(ResumeFilePath(filePath)), FormatJsonText(root));
}

bool RemoveResumeFile(const std::string& filePath) {
  if (DeleteFileW(WidePathOf(ResumeFilePath(filePath)).c_str())) return true;
  const DWORD error = GetLastError();
  // A missing file or folder counts as success, since no resume file is left either way; other
  // errors, such as a refused access, give false.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool CheckResumeFileMd5(const std::string& filePath, const std::string& md5) {
  Json::Value root;
  // "infoList" is not looked at, so true does not promise that ReadResumeFile will find pending
  // ranges.
  return ReadResumeJson(filePath, root) && NamesMd5(root, md5);
}

void DeleteFileAndResumeFile(const std::string& filePath) {
  DeleteIfPresent(filePath);
  DeleteIfPresent(ResumeFilePath(filePath));
}
