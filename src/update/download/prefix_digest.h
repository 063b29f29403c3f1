#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

#include "app/digest/md5.h"

// The MD5 of a file that is still arriving in ranges, worked out on a helper thread over the
// part that is final: the bytes below the lowest offset any of its ranges has still to fetch.
// The check after the last range then reads only what came last instead of the whole file, and
// the hashing runs beside the transfers instead of after them.
//
// Owned and driven by the download manager on the worker thread; the helper only reads the file.
class PrefixDigest {
 public:
  // filePath: UTF-8, like every path of the download manager.
  PrefixDigest(std::string filePath, int64_t size);
  // Stops the helper (between two blocks) and joins it.
  ~PrefixDigest();
  PrefixDigest(const PrefixDigest&) = delete;
  PrefixDigest& operator=(const PrefixDigest&) = delete;

  // Every byte below offset is on disk for good.
  void Advance(int64_t offset);
  // Waits until all size bytes are hashed. The digest text, or empty when the file could not be
  // read that far.
  std::string Finish();
  int64_t size() const { return size_; }

 private:
  void Run();
  // Waits until more bytes are final; false when stopping.
  bool WaitForBytes(int64_t* upto);
  // Hashes the file from hashed_ to upto; false on a read failure or a stop.
  bool HashUpTo(HANDLE file, int64_t upto, Md5Context& md5, char* block);
  bool Stopping();

  const std::string filePath_;
  const int64_t size_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  int64_t final_ = 0;      // guarded by lock_
  bool stopping_ = false;  // guarded by lock_
  bool ended_ = false;     // guarded by lock_: digest_ is set (empty after a failure)
  std::string digest_;
  int64_t hashed_ = 0;     // helper thread only
  std::thread thread_;
};
