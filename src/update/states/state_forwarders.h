#pragma once

// The callbacks every update state hands to the download manager. The manager's `user` is the
// requesting state's id; a result reaches the current state only while it still has that id, so
// a state that was replaced is never called back (its late results are dropped). The pre-download
// state has forwarders of its own. Thread 1 only.

#include <string>

void ForwardFileDownloaded(int user, int code, std::string url, std::string message);
void ForwardRequestDone(int user, int code, std::string url, const char* data, int size, std::string error);
void ForwardProbeDone(int user, int code, std::string url, bool found, std::string error);
// Speed samples count only while files are being downloaded: they go to the download manager's
// statistics, not to the state.
void ForwardSpeed(int user, double bytesPerSecond);

// To the pre-download state whenever there is one (user is not looked at).
void ForwardPreDownloadFileDownloaded(int user, int code, std::string url, std::string message);
void ForwardPreDownloadRequestDone(int user, int code, std::string url, const char* data, int size,
                                   std::string error);
void ForwardPreDownloadProbeDone(int user, int code, std::string url, bool found, std::string error);
void ForwardPreDownloadSpeed(int user, double bytesPerSecond);
