// Downloads one file with the launcher's download manager, pumping it the way the worker thread
// does, and exits with 0 when the file is complete (100 - code otherwise). The tests kill it at
// chosen moments to interrupt a download the way a crash or a closed lid would.
//
// download_runner <working folder> <url path> <file path> <md5> <size> <host>...

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "update/download/download_manager.h"

namespace {

bool g_done = false;
int g_code = 0;
std::string g_message;

void OnDone(int, int code, std::string, std::string message) {
  g_done = true;
  g_code = code;
  g_message = message;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: download_runner <folder> <url path> <file path> <md5> <size> <host>...\n");
    return 2;
  }
  SetCurrentDirectoryA(argv[1]);
  CreateDirectoryA("save", nullptr);
  DownloadManager& manager = DownloadManager::Instance();
  manager.Init();
  for (int i = 6; i < argc; ++i) manager.ActiveHostList.push_back(argv[i]);
  int64_t size = _strtoi64(argv[5], nullptr, 10);
  manager.DownloadFile(argv[2], argv[3], argv[4], size, OnDone, nullptr, 0, 0, 0);
  manager.totalBytes = size;
  while (!g_done) {
    manager.Pump();
    Sleep(2);  // the worker thread's tick
  }
  printf("code %d %s\n", g_code, g_message.c_str());
  manager.Shutdown();
  return g_code == 0 ? 0 : 100 - g_code;
}
