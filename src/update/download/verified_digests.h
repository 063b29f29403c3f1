#pragma once

#include <string>

// Digests the download manager has just checked, or the version check and the apply have worked
// out, so that a later check of the same, unchanged file (before the apply replaces an installed
// one, say) need not read gigabytes a second time.
// A digest is recalled only for the same path and the same file (volume and file index) with the
// same size and last write time as when it was remembered; any write to the file forgets it.
// Any thread.

void RememberVerifiedDigest(const std::wstring& path, const std::string& md5);
// The remembered digest of the file as it is now; false when there is none or the file changed.
bool RecallVerifiedDigest(const std::wstring& path, std::string* md5);
