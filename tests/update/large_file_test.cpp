#include <gtest/gtest.h>

#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "update/download_test_kit.h"
#include "update/download/resume_file.h"

namespace {

using download_test::Completions;
using download_test::RecordCompletion;
using download_test::RecordProgress;
using test_servers::UpdateServiceServer;

const int64_t k2GiB = 2147483648LL;
// 64 full ranges below 2 GiB and a 65th above it.
const int64_t kSize = k2GiB + 1048576 + 123;
const int64_t kDoneInLastRange = 300000;

// Zeros below 2 GiB (a sparse file holds them for free), a pattern above.
void GenerateContent(int64_t offset, char* out, size_t size) {
  for (size_t i = 0; i < size; ++i) out[i] = 0;
  if (offset + static_cast<int64_t>(size) <= k2GiB) return;
  int64_t from = offset < k2GiB ? k2GiB : offset;
  testing_support::PatternBytes(from, out + (from - offset), static_cast<size_t>(offset + static_cast<int64_t>(size) - from));
}

// Offsets and sizes are 64-bit: a file of more than 2 GiB resumes its last range above 2 GiB
// from the resume file and is checked whole.
class LargeFileTest : public download_test::DownloadTest {};

TEST_F(LargeFileTest, ResumesARangeAbove2GiB) {
  UpdateServiceServer server(1);
  server.AddGeneratedFile("/big.pak", kSize, GenerateContent);
  manager.ActiveHostList = server.HostUrls();

  std::string file = LocalPath("big.pak");
  HANDLE sparse = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, sparse);
  LARGE_INTEGER at;
  at.QuadPart = k2GiB;
  SetFilePointerEx(sparse, at, nullptr, FILE_BEGIN);
  std::string done = testing_support::PatternContent(k2GiB, kDoneInLastRange);
  DWORD written = 0;
  WriteFile(sparse, done.data(), static_cast<DWORD>(done.size()), &written, nullptr);
  CloseHandle(sparse);

  const std::string md5 = download_test::GeneratedMd5(kSize, GenerateContent);
  WriteResumeFile(file, md5, {{64, k2GiB + kDoneInLastRange, kSize - 1}});
  manager.DownloadFile("big.pak", file, md5, kSize, RecordCompletion, RecordProgress, 9, 0, 0);
  EXPECT_EQ(k2GiB + kDoneInLastRange, manager.doneBytes);
  ASSERT_TRUE(PumpUntilCompletions(1, 300000));
  EXPECT_EQ(0, Completions()[0].code) << Completions()[0].message;
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ("bytes=2147783648-2148532346", server.Requests()[0].range);
  EXPECT_EQ(kSize, manager.doneBytes);
}

}  // namespace
