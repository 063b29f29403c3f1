// The flusher writes each file's latest ranges after its data, and never after it was settled
// with drop.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "app/files/scoped_file_handle.h"
#include "support/test_paths.h"
#include "update/download/resume_file.h"
#include "update/download/resume_flusher.h"

namespace {

const char kMd5[] = "0123456789abcdef0123456789abcdef";

class ResumeFlusherTest : public ::testing::Test {
 protected:
  std::string PathOf(const wchar_t* name) const {
    const std::wstring wide = dir_.Join(name);
    return std::string(wide.begin(), wide.end());  // the temporary folder's name is ASCII
  }
  // The data file, open for writing as a running range holds it.
  std::unique_ptr<ScopedFileHandle> Open(const std::string& path) const {
    // OPEN_ALWAYS creates an empty data file when there is none, and the share flags let others
    // read or write it while this handle is held.
    return std::make_unique<ScopedFileHandle>(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  // Two pending ranges, of which only the first varies. begin has to stay at or below 99: past its
  // end the range would count as finished and FirstBegin would return the second range's 100.
  static FileChunkList Ranges(int64_t begin) { return {ChunkRange{0, begin, 99}, ChunkRange{1, 100, 199}}; }
  static int64_t FirstBegin(const std::string& path) {
    FileChunkList ranges;
    // -1 stands for no pending range, a missing record included; front() relies on a true result
    // meaning at least one range.
    return ReadResumeFile(path, kMd5, ranges) ? ranges.front().begin : -1;
  }

  testing_support::TempDir dir_;
};

TEST_F(ResumeFlusherTest, EachFileEndsWithItsLatestRanges) {
  const std::string a = PathOf(L"a.bin");
  const std::string b = PathOf(L"b.bin");
  auto fileA = Open(a);
  auto fileB = Open(b);
  ResumeFlusher flusher;
  // The two files' jobs alternate and b runs 10 ahead, so a record written to the wrong file
  // shows: a must end at 50 and b at 60.
  for (int64_t begin = 1; begin <= 50; ++begin) {
    ASSERT_TRUE(flusher.Queue(fileA->get(), a, kMd5, Ranges(begin)));
    ASSERT_TRUE(flusher.Queue(fileB->get(), b, kMd5, Ranges(begin + 10)));
  }
  flusher.Settle(a, false);
  EXPECT_EQ(FirstBegin(a), 50);
  flusher.SettleAll();
  EXPECT_EQ(FirstBegin(b), 60);
}

TEST_F(ResumeFlusherTest, NothingIsWrittenForAFileOnceItWasSettledWithDrop) {
  const std::string a = PathOf(L"a.bin");
  auto file = Open(a);
  ResumeFlusher flusher;
  for (int64_t begin = 1; begin <= 20; ++begin) ASSERT_TRUE(flusher.Queue(file->get(), a, kMd5, Ranges(begin)));
  flusher.Settle(a, true);
  // A job that still ran after the drop would create the record again; settling everything before
  // the check keeps such a late write from going unnoticed.
  DeleteFileA(ResumeFilePath(a).c_str());
  flusher.SettleAll();
  EXPECT_EQ(GetFileAttributesA(ResumeFilePath(a).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ResumeFlusherTest, QueuedJobsAreWrittenBeforeTheFlusherGoes) {
  const std::string a = PathOf(L"a.bin");
  auto file = Open(a);
  {
    ResumeFlusher flusher;
    // No settle call follows, so the flusher's destructor has to leave the record complete at the
    // closing brace.
    ASSERT_TRUE(flusher.Queue(file->get(), a, kMd5, Ranges(7)));
  }
  EXPECT_EQ(FirstBegin(a), 7);
}

TEST_F(ResumeFlusherTest, AHandleThatCannotBeDuplicatedQueuesNothing) {
  const std::string a = PathOf(L"a.bin");
  ResumeFlusher flusher;
  EXPECT_FALSE(flusher.Queue(reinterpret_cast<HANDLE>(0x1234), a, kMd5, Ranges(7)));  // no such handle
  flusher.SettleAll();
  EXPECT_EQ(FirstBegin(a), -1);
}

}  // namespace
