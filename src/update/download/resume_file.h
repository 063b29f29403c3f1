#pragma once

#include <string>

#include "update/download/chunk_range.h"

// The resume file of a download: the file's path with ".cfg" appended, a JSON document
// {"infoList": [{"begin", "end", "index"}, ...], "md5": expected MD5} listing the ranges still
// pending, so that an interrupted download continues where it stopped, also after a restart.
// File paths are UTF-8 texts (the download manager's), so a name in any script has its resume file.

std::string ResumeFilePath(const std::string& filePath);

// The pending ranges (end >= begin) of the file's resume file when it names this MD5. A file that
// cannot be read or is not JSON is left alone (false), and so is one of this MD5 with every range
// finished (false: the file's own MD5 then decides). A resume file for another MD5 or of another
// shape is stale: the file and its resume file are deleted (false).
bool ReadResumeFile(const std::string& filePath, const std::string& md5, FileChunkList& ranges);

// Rewrites the whole resume file (creating its folder when needed). The new text replaces the old
// one in a single step, so a crash or a kill never leaves a half-written resume file behind. False,
// with the old file as it was and GetLastError telling why, when the disk refused the new one.
bool WriteResumeFile(const std::string& filePath, const std::string& md5, const FileChunkList& ranges);

// Deletes the file's resume file; true when none is left (also when there was none).
bool RemoveResumeFile(const std::string& filePath);

// Whether the file's resume file reads, parses and names this MD5 (a partial download of the
// same content).
bool CheckResumeFileMd5(const std::string& filePath, const std::string& md5);

// Deletes the file and its resume file, each only when it exists.
void DeleteFileAndResumeFile(const std::string& filePath);
