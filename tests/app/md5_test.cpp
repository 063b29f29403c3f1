/*
 * Tests MD5 digests of memory, streams, single files and batches of files. Fixed vectors pin down
 * Md5OfMemory first, and its result then serves as the expected value for piecewise updates and
 * for most files read from disk. The batch is in turn compared with the one-file function.
 * Failures are checked as closely as successes: a missing or unreadable file must give false, an
 * empty digest and a zero count.
 */
#include "app/digest/md5.h"
#include "app/digest/md5_files.h"

#include <windows.h>

#include <fstream>

#include <gtest/gtest.h>

#include "support/ascii_text.h"
#include "support/test_paths.h"

namespace {

using testing_support::Narrow;

// Multiplying by 7 alone would repeat every 256 bytes. The slower i / 251 term breaks that up:
// byte 0 is 0 but byte 256 is 1, so swapped or repeated blocks change the digest.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return bytes;
}

// Binary mode keeps newline bytes from being translated, which would change both size and digest.
// The fatal assertion needs a void function and leaves just this helper, not the calling test.
void WriteRaw(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good());
}

// The lengths matter as well as the text: 62 bytes plus one padding byte and the eight-byte length
// exceed 64, so the padding spills into a further block.
TEST(Md5, Rfc1321Vectors) {
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  // A failure prints the length, which identifies the case without dumping a million characters.
  for (const Case& c : cases) EXPECT_EQ(Md5OfMemory(c.text.data(), c.text.size()), c.digest) << c.text.size();
}

TEST(Md5, PiecewiseUpdatesEqualOneShot) {
  const std::string bytes = Pattern(1000);
  const std::string expected = Md5OfMemory(bytes.data(), bytes.size());
  // Pieces just under, at and over the 64-byte block exercise the carrying of a partial block from
  // one update to the next.
  for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
    Md5Context context;
    // The last piece is cut to what remains: with 999, the updates are 999 bytes and then 1.
    for (size_t at = 0; at < bytes.size(); at += piece)
      context.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(context.HexDigest(), expected) << piece;
    EXPECT_EQ(context.HexDigest(), expected);  // finalising twice changes nothing
  }
}

TEST(Md5, FilesAtReadBoundaries) {
  testing_support::TempDir temp;
  // The sizes sit around the 64-byte block, 1 KiB and 64 KiB, where a last read can be empty, full
  // or a single byte.
  for (size_t size : {0u, 1u, 63u, 64u, 1023u, 1024u, 1025u, 65535u, 65536u, 65537u, 131073u}) {
    const std::string bytes = Pattern(size);
    const std::string expected = Md5OfMemory(bytes.data(), bytes.size());
    const std::wstring path = temp.Join(L"f" + std::to_wstring(size));
    WriteRaw(path, bytes);

    std::ifstream stream(path.c_str(), std::ios::binary);
    ASSERT_TRUE(stream.good());
    std::string md5;
    // Starts at -1 so that a count of 0 for the empty file is known to have been written.
    int64_t count = -1;
    ASSERT_TRUE(ComputeFileMd5(stream, md5, count));
    // ComputeFileMd5 closes the caller's stream, so it can't be read again without reopening.
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(md5, expected) << size;
    EXPECT_EQ(count, static_cast<int64_t>(size));

    md5.clear();
    count = -1;
    EXPECT_TRUE(CheckFileMd5(Narrow(path), expected, md5, count)) << size;
    EXPECT_EQ(md5, expected);
    EXPECT_EQ(count, static_cast<int64_t>(size));
  }
}

TEST(Md5, CheckIsExactAndReportsWhatItComputed) {
  testing_support::TempDir temp;
  const std::wstring path = temp.Join(L"abc.bin");
  WriteRaw(path, "abc");
  std::string md5;
  int64_t count = -1;
  // The digest is right but in upper case: the comparison is case-sensitive. A mismatch still
  // reports the computed digest and size.
  EXPECT_FALSE(CheckFileMd5(Narrow(path), "900150983CD24FB0D6963F7D28E17F72", md5, count));
  EXPECT_EQ(md5, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(count, 3);

  // Stale values show that a failed open clears both outputs.
  md5 = "stale";
  count = 5;
  EXPECT_FALSE(CheckFileMd5(Narrow(temp.Join(L"missing.bin")), "", md5, count));
  EXPECT_EQ(md5, "");
  EXPECT_EQ(count, 0);
}

TEST(Md5, ReadErrorIsAFailureNotAPartialDigest) {
  // Reading a process's own memory file at offset 0 (never mapped) fails with an I/O error
  // after the open succeeded: a real read error on a file that opens fine.
  const std::wstring path = L"Z:\\proc\\self\\mem";
  std::string md5 = "stale";
  int64_t count = 5;
  EXPECT_FALSE(ComputeFileMd5W(path, md5, count));
  EXPECT_EQ(md5, "");
  EXPECT_EQ(count, 0);

  std::ifstream stream(path.c_str(), std::ios::binary);
  // Confirms that the open worked, so the failure below comes from reading.
  ASSERT_TRUE(stream.is_open());
  md5 = "stale";
  EXPECT_FALSE(ComputeFileMd5(stream, md5, count));
  EXPECT_EQ(md5, "");
  EXPECT_EQ(count, 0);
  // The expected digest is that of zero bytes, so a read that fails before delivering anything
  // must not pass for an empty file.
  EXPECT_FALSE(CheckFileMd5("Z:\\proc\\self\\mem", Md5OfMemory("", 0), md5, count));
}

TEST(Md5, FilesOfTwoGibibytesAndMore) {
  // A sparse file of 2 GiB + 1 zero bytes: the count must not wrap negative, and the message
  // length must carry past 32 bits of bit count (512 MiB).
  testing_support::TempDir temp;
  const std::wstring path = temp.Join(L"big.bin");
  // The shift is done in 64 bits because it would overflow an int. The message has 17179869192
  // bits, which is 4 in the upper 32 bits and 8 in the lower.
  const int64_t size = (int64_t{1} << 31) + 1;
  {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the pointer and setting the end there gives the file its size without writing 2 GiB.
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    // The handle was opened without sharing, so it must be closed before CheckFileMd5 can open the
    // file.
    CloseHandle(file);
  }
  std::string md5;
  int64_t count = 0;
  // md5sum of 2147483649 zero bytes.
  EXPECT_TRUE(CheckFileMd5(Narrow(path), "97cdd4bb45c3d5d652c0079901fb4eec", md5, count));
  EXPECT_EQ(count, size);
}

TEST(Md5Batch, SameResultsAsOneByOneInOrder) {
  // Sizes around the read-ahead block (256 KiB), a missing file, a folder and a file that fails
  // while being read, between good ones: each result stands alone.
  testing_support::TempDir temp;
  std::vector<std::wstring> paths;
  for (size_t size : {0u, 5u, 262143u, 262144u, 262145u, 1048576u + 17u}) {
    paths.push_back(temp.Join(L"f" + std::to_wstring(size)));
    WriteRaw(paths.back(), Pattern(size));
  }
  // Each insertion shifts what follows, so the order matters: the bad entries end up at 2, 4 and
  // 6, with a good file on both sides of each.
  paths.insert(paths.begin() + 2, temp.Join(L"missing"));
  paths.insert(paths.begin() + 4, L"Z:\\proc\\self\\mem");
  paths.insert(paths.begin() + 6, temp.path());

  std::vector<FileMd5Result> results;
  ComputeFilesMd5W(paths, [&results](size_t index, const FileMd5Result& result) {
    // The index must equal the number of results so far, which rules out gaps, repeats and
    // reordering.
    EXPECT_EQ(index, results.size());
    results.push_back(result);
  });
  ASSERT_EQ(results.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    FileMd5Result one;
    one.ok = ComputeFileMd5W(paths[i], one.md5, one.size);
    EXPECT_EQ(results[i].ok, one.ok) << i;
    EXPECT_EQ(results[i].md5, one.md5) << i;
    EXPECT_EQ(results[i].size, one.size) << i;
  }
  // Checked outright, because the comparison above would also pass if both functions wrongly
  // succeeded.
  EXPECT_FALSE(results[2].ok);
  EXPECT_FALSE(results[4].ok);
  EXPECT_FALSE(results[6].ok);
  EXPECT_EQ(results.back().size, 1048576 + 17);

  bool called = false;
  ComputeFilesMd5W({}, [&called](size_t, const FileMd5Result&) { called = true; });
  EXPECT_FALSE(called);
}

TEST(Md5Batch, ACallbackThatThrowsStopsTheReader) {
  testing_support::TempDir temp;
  // Fifty entries name the same file, leaving plenty of work pending when the first callback
  // throws. At 300000 bytes, the file is larger than one 256 KiB read-ahead block.
  std::vector<std::wstring> paths(50, temp.Join(L"one"));
  WriteRaw(paths[0], Pattern(300000));
  size_t calls = 0;
  EXPECT_THROW(ComputeFilesMd5W(paths,
                                [&calls](size_t, const FileMd5Result&) {
                                  ++calls;
                                  throw std::runtime_error("stop");
                                }),
               std::runtime_error);
  // The exception reaches the caller, and none of the other 49 results is delivered.
  EXPECT_EQ(calls, 1u);
}

}  // namespace
