#pragma once

// A version map from the update service names the files the launcher will write, its digests
// name pre-downloaded files, and its version names folders (pre-download, patch folders). So
// before the launcher uses one, every part that becomes a name on disk is checked.

#include <string>

#include "app/versions/version_map.h"

// Empty (no version), or one safe file or folder name: no separator, no "..", no drive.
bool IsSafeVersionText(const std::string& version);

// True when every path stays inside its folder, every digest is an MD5 text, every size is not
// negative and the version is a safe name; otherwise false with error naming the first offender.
bool CheckRemoteVersionMap(const VersionMap& map, std::string& error);

// Parses a remote map document (either shape) and checks it. version receives the document's
// version text, whichever shape holds it. False with error when the text is not a version map
// or does not pass the checks.
bool ReadRemoteVersionMap(const std::string& text, VersionMap& map, std::string& version, std::string& error);
