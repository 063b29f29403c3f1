#include "update/download/resume_file.h"

#include <gtest/gtest.h>

#include "support/held_file.h"
#include "update/download_test_kit.h"

namespace {

using download_test::FileExists;
using download_test::Narrow;
using download_test::ReadWholeFile;
using download_test::WriteWholeFile;

const std::string kMd5 = "0123456789abcdef0123456789abcdef";

class ResumeFileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return Narrow(folder.path()) + name; }
  testing_support::TempDir folder;
};

TEST_F(ResumeFileTest, WritesTheDocumentAndReadsBackPendingRangesBeyond4GiB) {
  std::string file = Path("sub\\big.pak");  // the folder does not exist yet
  const int64_t beyond = 200 * kRangeBytes;  // 6.25 GiB
  FileChunkList ranges = {{0, kRangeBytes, kRangeBytes - 1}, {200, beyond + 7, beyond + 99}};
  WriteResumeFile(file, kMd5, ranges);
  EXPECT_EQ("{\n\t\"infoList\" : \n\t[\n\t\t{\n\t\t\t\"begin\" : 33554432,\n\t\t\t\"end\" : 33554431,\n"
            "\t\t\t\"index\" : 0\n\t\t},\n\t\t{\n\t\t\t\"begin\" : 6710886407,\n\t\t\t\"end\" : 6710886499,\n"
            "\t\t\t\"index\" : 200\n\t\t}\n\t],\n\t\"md5\" : \"0123456789abcdef0123456789abcdef\"\n}",
            ReadWholeFile(file + ".cfg"));

  WriteWholeFile(file, "partial");
  FileChunkList read;
  ASSERT_TRUE(ReadResumeFile(file, kMd5, read));
  ASSERT_EQ(1u, read.size());  // the finished range is not pending
  EXPECT_EQ(200, read[0].index);
  EXPECT_EQ(beyond + 7, read[0].begin);
  EXPECT_EQ(beyond + 99, read[0].end);
  EXPECT_TRUE(CheckResumeFileMd5(file, kMd5));
  EXPECT_FALSE(CheckResumeFileMd5(file, "ffffffffffffffffffffffffffffffff"));
}

// A resume file that parses but cannot serve this download is stale: the partial file and the
// resume file go, and the download starts over.
TEST_F(ResumeFileTest, DeletesStaleResumeFilesWithTheirPartialFile) {
  const char* stale[] = {
      "{\"md5\":\"ffffffffffffffffffffffffffffffff\",\"infoList\":[{\"index\":0,\"begin\":0,\"end\":9}]}",  // another file
      "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":{}}",
      "{\"md5\":7,\"infoList\":[]}",
      "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"index\":\"0\",\"begin\":0,\"end\":9}]}",
      "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"index\":0,\"begin\":-5,\"end\":9}]}",
      "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"index\":0,\"begin\":0.5,\"end\":9}]}",
      "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[7]}",
      "[1,2]",
  };
  for (const char* text : stale) {
    std::string file = Path("stale.pak");
    WriteWholeFile(file, "partial");
    WriteWholeFile(file + ".cfg", text);
    FileChunkList read;
    EXPECT_FALSE(ReadResumeFile(file, kMd5, read)) << text;
    EXPECT_FALSE(FileExists(file)) << text;
    EXPECT_FALSE(FileExists(file + ".cfg")) << text;
  }
}

// A resume file that is not JSON at all (cut short, garbage), or one with every range finished,
// is left alone; the download then checks the file's MD5 (and writes a new resume file over it
// when that differs).
TEST_F(ResumeFileTest, LeavesUnreadableAndFinishedResumeFilesAlone) {
  const char* kept[] = {"{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"ind", "\x01\x02garbage", "",
                        "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"index\":0,\"begin\":10,\"end\":9}]}"};
  for (const char* text : kept) {
    std::string file = Path("cut.pak");
    WriteWholeFile(file, "partial");
    WriteWholeFile(file + ".cfg", text);
    FileChunkList read;
    EXPECT_FALSE(ReadResumeFile(file, kMd5, read)) << text;
    EXPECT_TRUE(read.empty()) << text;
    EXPECT_TRUE(FileExists(file)) << text;
    EXPECT_TRUE(FileExists(file + ".cfg")) << text;
  }
  FileChunkList read;
  EXPECT_FALSE(ReadResumeFile(Path("missing.pak"), kMd5, read));
}

// A record another program holds can be neither rewritten nor removed, and each says so; the last
// record stays as it was.
TEST_F(ResumeFileTest, ARecordThatCannotBeRewrittenOrRemovedSaysSo) {
  const std::string file = Path("held.pak");
  ASSERT_TRUE(WriteResumeFile(file, kMd5, {{0, 10, 99}}));
  const std::string last = ReadWholeFile(file + ".cfg");
  {
    testing_support::HeldFile held(folder.Join(L"held.pak.cfg"));
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(WriteResumeFile(file, kMd5, {{0, 50, 99}}));
    EXPECT_FALSE(RemoveResumeFile(file));
  }
  EXPECT_EQ(last, ReadWholeFile(file + ".cfg"));
  EXPECT_TRUE(RemoveResumeFile(file));
  EXPECT_FALSE(FileExists(file + ".cfg"));
  EXPECT_TRUE(RemoveResumeFile(file));  // none is none left
}

}  // namespace
