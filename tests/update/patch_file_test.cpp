/*
 * Runs the container reader on patch files written to a temporary folder, and the number reader on
 * single encoded values. ReadPacked gathers the code, the bytes and the error value, so the tests
 * can check them after the file is closed and the buffer freed. A code of 1 means success, and the
 * negative codes tell how far the reader got.
 */
#include "update/patch/patch_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/patch_builder.h"

namespace {

using namespace patch_testing;
using testing_support::WriteFileBytes;

struct ReadResult {
  int32_t code;
  std::string bytes;
  uint32_t error;
};

ReadResult ReadPacked(const std::string& fileBytes) {
  testing_support::TempDir dir;
  const std::wstring path = dir.Join(L"p.patch");
  EXPECT_TRUE(WriteFileBytes(path, fileBytes));
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  uint8_t* bytes = nullptr;
  int32_t length = -1;
  // 777 is a marker: if it is still there afterwards, the reader wrote no error.
  ReadResult result{0, "", 777};
  result.code = ReadPackedPatch(file, &bytes, &length, &result.error);
  CloseHandle(file);
  // The reader hands over a buffer that is released here with free; a null pointer leaves
  // result.bytes empty.
  if (bytes) {
    result.bytes.assign(reinterpret_cast<char*>(bytes), length);
    free(bytes);
  }
  return result;
}

TEST(ReadPackedPatch, InflatesTheInnerPatch) {
  const std::string inner = "BSDIFN40 and whatever follows it";
  const ReadResult read = ReadPacked(Pack(inner));
  EXPECT_EQ(read.code, 1);
  EXPECT_EQ(read.bytes, inner);
}

// The codes follow the order of reading: -2 for an incomplete R, -4 for an incomplete P, -6 when
// the file holds fewer than P stream bytes, -7 when inflating does not give exactly R bytes.
TEST(ReadPackedPatch, RejectsTruncatedOrLyingContainers) {
  const std::string inner(5000, 'a');
  const std::string good = Pack(inner);
  const uint32_t raw = static_cast<uint32_t>(inner.size());
  // Bytes 0 to 3 hold R and bytes 4 to 7 hold P, so the stream is what remains after 8.
  const uint32_t packed = static_cast<uint32_t>(good.size() - 8);
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"empty", "", -2},
      {"three bytes of R", good.substr(0, 3), -2},
      {"no P", good.substr(0, 6), -4},
      {"stream cut short", good.substr(0, good.size() - 1), -6},
      {"P of 4 GiB", good.substr(0, 4) + std::string(4, '\xff') + good.substr(8), -6},
      {"R larger than the stream", PackWithSizes(inner, raw + 1, packed), -7},
      {"R smaller than the stream", PackWithSizes(inner, raw - 1, packed), -7},
      {"R beyond any inflation", PackWithSizes(inner, 0x7FFFFFFF, packed), -7},
      {"R beyond 31 bits", PackWithSizes(inner, 0x80000000u, packed), -7},
      {"not zlib", good.substr(0, 8) + std::string(packed, 'x'), -7},
  };
  for (const Case& c : cases) {
    const ReadResult read = ReadPacked(c.bytes);
    EXPECT_EQ(read.code, c.code) << c.name;
    EXPECT_TRUE(read.bytes.empty()) << c.name;
    EXPECT_EQ(read.error, 777u) << c.name;  // not a system failure: the error stays
  }
}

TEST(ReadPatchNumber, SignBitNegatesAndOutOfRangeIsRefused) {
  int32_t value = 0;
  EXPECT_TRUE(ReadPatchNumber(reinterpret_cast<const uint8_t*>(Number(-5).data()), &value));
  EXPECT_EQ(value, -5);
  EXPECT_TRUE(
      ReadPatchNumber(reinterpret_cast<const uint8_t*>(Number(0x7FFFFFFF).data()), &value));
  EXPECT_EQ(value, 0x7FFFFFFF);
  // 2^32 + 1 would read as 1 if the high bytes were dropped.
  EXPECT_FALSE(
      ReadPatchNumber(reinterpret_cast<const uint8_t*>(Number(0x100000001LL).data()), &value));
  // 2^31 is one more than the largest value accepted above, so the limit is tested from both
  // sides.
  EXPECT_FALSE(
      ReadPatchNumber(reinterpret_cast<const uint8_t*>(Number(0x80000000LL).data()), &value));
}

}  // namespace
