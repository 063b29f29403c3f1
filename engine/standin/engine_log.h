#pragma once
// The engine's log file (settings' log_file): one line a notable event.

#include <string>

namespace standin {

void OpenLog(const std::wstring& path);
void Log(const std::string& line);
void CloseLog();

}  // namespace standin
