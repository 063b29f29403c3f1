#pragma once

#include <string>
#include <vector>

// update\apply_list.txt: the downloaded game files of one version not yet moved into place,
// {"version": text, "fileList": [relative paths]}. Paths are in the ANSI code page.

// False when the file cannot be read or parsed, "version" is not a text, or "fileList" is not an
// array of texts; a text "version" is stored even when the list is refused.
bool ReadApplyList(const std::string& path, std::string& version, std::vector<std::string>& files);
// Writes the list only when both the version and the list are not empty (an older file stays
// otherwise). True when the file was written.
bool WriteApplyList(const std::string& path, const std::string& version,
                    const std::vector<std::string>& files);
// Writes a list of the version with no file in it yet: an apply of that version has begun, so a
// kill from now on leaves a list that says so. False when the version is empty or the file
// could not be written.
bool BeginApplyList(const std::string& path, const std::string& version);
