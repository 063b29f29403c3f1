/*
 * Runs an MD5 over a growing file on its own thread. Advance raises final_ under lock_ and wakes
 * the helper; Run picks that mark up through WaitForBytes, HashUpTo reads and digests up to it,
 * and the two alternate until size_ bytes are through or a read fails. Finish raises the mark to
 * size_ and sleeps on the same condition variable until ended_ is set.
 */
#include "update/download/prefix_digest.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/files/scoped_file_handle.h"
#include "update/apply/apply_paths.h"

namespace {

constexpr DWORD kReadBlock = 1 << 20;

}  // namespace

// thread_ is the last member declared, so the others are already initialised when Run starts to
// use them; it has to stay last.
PrefixDigest::PrefixDigest(std::string filePath, int64_t size)
    : filePath_(std::move(filePath)), size_(size), thread_([this] { Run(); }) {}

PrefixDigest::~PrefixDigest() {
  AcquireSRWLockExclusive(&lock_);
  stopping_ = true;
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
  thread_.join();
}

void PrefixDigest::Advance(int64_t offset) {
  AcquireSRWLockExclusive(&lock_);
  // The mark never goes back: after Advance(500), a call of Advance(300) changes nothing and wakes
  // nobody.
  const bool moved = offset > final_;
  if (moved) final_ = std::min(offset, size_);
  ReleaseSRWLockExclusive(&lock_);
  if (moved) WakeAllConditionVariable(&changed_);
}

std::string PrefixDigest::Finish() {
  Advance(size_);
  AcquireSRWLockExclusive(&lock_);
  while (!ended_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  std::string digest = digest_;
  ReleaseSRWLockExclusive(&lock_);
  return digest;
}

bool PrefixDigest::Stopping() {
  AcquireSRWLockShared(&lock_);
  const bool stopping = stopping_;
  ReleaseSRWLockShared(&lock_);
  return stopping;
}

bool PrefixDigest::WaitForBytes(int64_t* upto) {
  AcquireSRWLockExclusive(&lock_);
  while (!stopping_ && final_ <= hashed_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  *upto = final_;
  const bool stopping = stopping_;
  ReleaseSRWLockExclusive(&lock_);
  return !stopping;
}

void PrefixDigest::Run() {
  int64_t upto = 0;
  // Opened once there are bytes to read: the first range creates the file.
  if (!WaitForBytes(&upto)) return;
  ScopedFileHandle file(CreateFileW(WidePathOf(filePath_).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  Md5Context md5;
  std::unique_ptr<char[]> block(new char[kReadBlock]);
  bool read = file.valid();
  while (read) {
    read = HashUpTo(file.get(), upto, md5, block.get());
    // The size is checked before waiting: final_ is capped at size_, so after the last byte
    // another wait would end only with a stop.
    if (!read || hashed_ == size_ || !WaitForBytes(&upto)) break;
  }
  // stopping_ is set by the destructor alone, which joins and takes no digest, so nothing is
  // published here.
  if (Stopping()) return;
  AcquireSRWLockExclusive(&lock_);
  ended_ = true;
  if (read && hashed_ == size_) digest_ = md5.HexDigest();
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
}

bool PrefixDigest::HashUpTo(HANDLE file, int64_t upto, Md5Context& md5, char* block) {
  while (hashed_ < upto) {
    if (Stopping()) return false;
    const DWORD want = static_cast<DWORD>(std::min<int64_t>(kReadBlock, upto - hashed_));
    OVERLAPPED at = {};
    // ReadFile takes its position from these two halves: 5 GiB is 0x140000000, which gives Offset
    // 0x40000000 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(hashed_);
    at.OffsetHigh = static_cast<DWORD>(hashed_ >> 32);
    DWORD got = 0;
    // A read of zero bytes means the file ends before upto; counting it as a failure keeps the
    // loop from spinning.
    if (!ReadFile(file, block, want, &got, &at) || got == 0) return false;
    md5.Update(block, got);
    hashed_ += got;
  }
  return true;
}
