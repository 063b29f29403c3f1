#include "app/digest/md5_files.h"

#include <windows.h>

#include <deque>
#include <memory>
#include <thread>

#include "app/digest/md5.h"
#include "app/files/scoped_file_handle.h"

namespace {

constexpr size_t kBlockSize = 256 * 1024;
constexpr size_t kBlockCount = 8;

// A block of one file's bytes, or the news that the file ended or failed.
struct Block {
  std::unique_ptr<char[]> data{new char[kBlockSize]};
  size_t used = 0;
  size_t file = 0;
  bool last = false;    // the file ends after these bytes
  bool failed = false;  // the file could not be opened or read; no bytes
};

// Blocks travel from a free list to the reader, filled to the hasher, and back. The reader runs
// on its own thread; the destructor stops and joins it even when a callback throws. The hand-over
// uses the system's slim lock and condition variable: they wait in user space (a futex under
// Wine), where the C++ library's would ask the Wine server for every block.
class ReadAhead {
 public:
  explicit ReadAhead(const std::vector<std::wstring>& paths) : paths_(paths) {
    for (size_t i = 0; i < kBlockCount; ++i) free_.push_back(std::make_unique<Block>());
    thread_ = std::thread([this] { ReadAll(); });
  }

  ~ReadAhead() {
    AcquireSRWLockExclusive(&lock_);
    stopping_ = true;
    ReleaseSRWLockExclusive(&lock_);
    WakeAllConditionVariable(&changed_);
    thread_.join();
  }

  std::unique_ptr<Block> NextFilled() { return Take(filled_, false); }
  void GiveBack(std::unique_ptr<Block> block) { Put(free_, std::move(block)); }

 private:
  // Null when stopping.
  std::unique_ptr<Block> NextFree() { return Take(free_, true); }
  void Hand(std::unique_ptr<Block> block) { Put(filled_, std::move(block)); }

  using Queue = std::deque<std::unique_ptr<Block>>;

  std::unique_ptr<Block> Take(Queue& queue, bool until_stopping) {
    AcquireSRWLockExclusive(&lock_);
    while (queue.empty() && !(until_stopping && stopping_)) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    std::unique_ptr<Block> block;
    if (!queue.empty() && !(until_stopping && stopping_)) {
      block = std::move(queue.front());
      queue.pop_front();
    }
    ReleaseSRWLockExclusive(&lock_);
    return block;
  }

  void Put(Queue& queue, std::unique_ptr<Block> block) {
    AcquireSRWLockExclusive(&lock_);
    queue.push_back(std::move(block));
    ReleaseSRWLockExclusive(&lock_);
    WakeAllConditionVariable(&changed_);
  }

  void ReadAll() {
    for (size_t file = 0; file < paths_.size(); ++file)
      if (!ReadFileInto(file)) return;
  }

  // False when stopping.
  bool ReadFileInto(size_t file) {
    ScopedFileHandle handle(CreateFileW(paths_[file].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    for (;;) {
      std::unique_ptr<Block> block = NextFree();
      if (!block) return false;
      block->file = file;
      block->used = 0;
      block->last = false;
      block->failed = !handle.valid();
      // Fill the block completely unless the file ends: a short read alone does not prove that.
      while (!block->failed && block->used < kBlockSize) {
        DWORD read = 0;
        if (!ReadFile(handle.get(), block->data.get() + block->used, static_cast<DWORD>(kBlockSize - block->used),
                      &read, nullptr)) {
          block->failed = true;
        } else if (read == 0) {
          block->last = true;
          break;
        }
        block->used += read;
      }
      bool done = block->last || block->failed;
      Hand(std::move(block));
      if (done) return true;
    }
  }

  const std::vector<std::wstring>& paths_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  Queue free_;
  Queue filled_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void ComputeFilesMd5W(const std::vector<std::wstring>& paths, const FileMd5Callback& done) {
  if (paths.empty()) return;
  ReadAhead reader(paths);
  size_t file = 0;
  Md5Context context;
  int64_t size = 0;
  while (file < paths.size()) {
    std::unique_ptr<Block> block = reader.NextFilled();
    FileMd5Result result;
    bool finished = block->failed || block->last;
    if (!block->failed) {
      context.Update(block->data.get(), block->used);
      size += static_cast<int64_t>(block->used);
      if (block->last) {
        result.ok = true;
        result.md5 = context.HexDigest();
        result.size = size;
      }
    }
    reader.GiveBack(std::move(block));
    if (!finished) continue;
    context = Md5Context();
    size = 0;
    done(file++, result);
  }
}
