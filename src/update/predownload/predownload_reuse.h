#pragma once

#include <string>

// A pre-download fetches the next game version's files into update\predownload\<version>, each
// named by its MD5 text (a partial one with its resume file "<md5>.cfg" beside it). When that
// version becomes the update, those files are placed as the pass's downloads instead of fetching
// them again.

// Places the pre-downloaded file with MD5 md5 from sourceFolder as the download jobName (relative)
// of destinationFolder; all three are UTF-8, like the download manager's paths. A complete source is copied (it stays for the pre-download's
// own record) and counts as finished: true, or with verifyMd5 only when the copy's MD5 matches.
// A partial source is moved with its resume file, so the download resumes it: false. A
// destination that is a partial download of the same content is completed by a complete source
// and otherwise left alone; one of other content is replaced; a finished destination without a
// resume file is left to the download's own MD5 check (false). An md5 that is not 32 hex digits
// names no pre-downloaded file (false, nothing touched).
bool ReusePreDownloadedFile(const std::string& sourceFolder, const std::string& destinationFolder,
                            const std::string& jobName, const std::string& md5, bool verifyMd5);

// True for 32 hexadecimal digits: the only MD5 text that may stand as a file name.
bool IsMd5Text(const std::string& text);
