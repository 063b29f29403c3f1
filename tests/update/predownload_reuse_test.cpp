/*
 * Runs ReusePreDownloadedFile on real files in a temporary folder, with a pre-download folder as
 * source and an update folder as destination. The fixture puts either side into a state: missing,
 * partial with a ".cfg" resume file beside it, or complete without one. True means the destination
 * is finished; false leaves the file to the download, which may find a moved partial file to
 * continue. The tests therefore check both the result and what is left on each side.
 */
#include "update/predownload/predownload_reuse.h"

#include <gtest/gtest.h>

#include "app/digest/md5.h"
#include "support/held_file.h"
#include "update/download_test_kit.h"
#include "update/download/resume_file.h"

namespace {

using download_test::FileExists;
using download_test::Narrow;
using download_test::ReadWholeFile;
using download_test::WriteWholeFile;

const std::string kContent = "the next version's level data";
const std::string kOtherMd5 = "ffffffffffffffffffffffffffffffff";

// update\predownload\<version> holds files named by their MD5; the update folder gets the jobs.
class PreDownloadReuseTest : public testing::Test {
 protected:
  // The digest of the real content serves both as the source's file name and as the MD5 passed to
  // the call.
  PreDownloadReuseTest() : md5_(Md5OfMemory(kContent.data(), kContent.size())) {
    source_ = Narrow(folder_.path()) + "pre";
    update_ = Narrow(folder_.path()) + "update";
    CreateDirectoryA(source_.c_str(), nullptr);
    CreateDirectoryA(update_.c_str(), nullptr);
  }

  std::string Source() const { return source_ + "\\" + md5_; }
  std::string Destination() const { return update_ + "\\Data\\level.bin"; }
  void PreDownloadComplete() { WriteWholeFile(Source(), kContent); }
  void PreDownloadPartial() {
    WriteWholeFile(Source(), kContent.substr(0, 8));
    // The content has 29 bytes, so the chunk continues at offset 8, right after the bytes on disk,
    // and ends at offset 28.
    WriteResumeFile(Source(), md5_, FileChunkList{{0, 8, static_cast<int64_t>(kContent.size()) - 1}});
  }
  void PartialDestination(const std::string& md5) {
    CreateDirectoryA((update_ + "\\Data").c_str(), nullptr);
    WriteWholeFile(Destination(), "partial");
    // The text "partial" has 7 bytes, so the record continues at offset 7; the digest given
    // decides which content the progress belongs to.
    WriteResumeFile(Destination(), md5, FileChunkList{{0, 7, static_cast<int64_t>(kContent.size()) - 1}});
  }
  bool Reuse(bool verify = false) { return ReusePreDownloadedFile(source_, update_, "Data\\level.bin", md5_, verify); }

  testing_support::TempDir folder_;
  std::string md5_;
  std::string source_;
  std::string update_;
};

TEST_F(PreDownloadReuseTest, ACompleteFileIsCopiedAndCountsAsDownloaded) {
  PreDownloadComplete();
  WriteWholeFile(Destination() + ".cfg", "left by an earlier pass");  // no file beside it
  EXPECT_TRUE(Reuse(true));
  EXPECT_EQ(ReadWholeFile(Destination()), kContent);
  EXPECT_FALSE(FileExists(Destination() + ".cfg"));
  EXPECT_TRUE(FileExists(Source()));  // stays for the pre-download's own record
}

TEST_F(PreDownloadReuseTest, APartialFileMovesWithItsResumeFileToBeContinued) {
  PreDownloadPartial();
  // False although the file was moved: 21 of its 29 bytes are still to be fetched.
  EXPECT_FALSE(Reuse());
  EXPECT_EQ(ReadWholeFile(Destination()), kContent.substr(0, 8));
  EXPECT_TRUE(CheckResumeFileMd5(Destination(), md5_));
  EXPECT_FALSE(FileExists(Source()));
  EXPECT_FALSE(FileExists(Source() + ".cfg"));
}

// A partial file that cannot be placed (another program holds it) takes no record along: a record
// in the update folder would claim bytes that are not there. Both stay where they were.
TEST_F(PreDownloadReuseTest, APartialFileThatCannotBePlacedKeepsItsRecordWithIt) {
  PreDownloadPartial();
  {
    // The hold lasts only for this block, so the source can be read again below.
    testing_support::HeldFile held(download_test::Wide(Source()));
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(Reuse());
  }
  EXPECT_FALSE(FileExists(Destination()));
  EXPECT_FALSE(FileExists(Destination() + ".cfg"));
  EXPECT_EQ(ReadWholeFile(Source()), kContent.substr(0, 8));
  EXPECT_TRUE(CheckResumeFileMd5(Source(), md5_));
}

TEST_F(PreDownloadReuseTest, WithTheCheckOnACopyThatDoesNotMatchItsNameIsFetchedAgain) {
  WriteWholeFile(Source(), "damaged on disk");
  // Without the check the digest in the name is not compared with the bytes, so the damaged file
  // is accepted.
  EXPECT_TRUE(Reuse(false));
  EXPECT_FALSE(Reuse(true));
}

TEST_F(PreDownloadReuseTest, APartialDownloadOfTheSameContentIsCompletedOnlyByACompleteSource) {
  PartialDestination(md5_);
  PreDownloadPartial();
  // Both sides are partial downloads of one content, so neither replaces the other.
  EXPECT_FALSE(Reuse());
  EXPECT_EQ(ReadWholeFile(Destination()), "partial");  // both left alone
  EXPECT_TRUE(FileExists(Source()));

  PreDownloadComplete();
  // The resume file marks the source as partial. Writing the full content does not remove it, so
  // it has to go before the source counts as complete.
  DeleteFileA((Source() + ".cfg").c_str());
  EXPECT_TRUE(Reuse());
  EXPECT_EQ(ReadWholeFile(Destination()), kContent);
  EXPECT_FALSE(FileExists(Destination() + ".cfg"));
}

TEST_F(PreDownloadReuseTest, APartialDownloadOfOtherContentIsReplaced) {
  // The progress recorded here belongs to another digest and is of no use for this content, so the
  // partial source takes its place.
  PartialDestination(kOtherMd5);
  PreDownloadPartial();
  EXPECT_FALSE(Reuse());
  EXPECT_EQ(ReadWholeFile(Destination()), kContent.substr(0, 8));
  EXPECT_TRUE(CheckResumeFileMd5(Destination(), md5_));
}

TEST_F(PreDownloadReuseTest, AFinishedDestinationIsLeftToTheDownloadsOwnCheck) {
  PreDownloadComplete();
  CreateDirectoryA((update_ + "\\Data").c_str(), nullptr);
  // No ".cfg" lies beside it, so it counts as finished and is not overwritten, even though its
  // bytes differ from the source.
  WriteWholeFile(Destination(), "finished earlier");
  EXPECT_FALSE(Reuse());
  EXPECT_EQ(ReadWholeFile(Destination()), "finished earlier");
}

TEST_F(PreDownloadReuseTest, NoPreDownloadedFileNothingHappens) {
  EXPECT_FALSE(Reuse());
  EXPECT_FALSE(FileExists(Destination()));
}

// The MD5 text comes from the update service and is used as a file name.
TEST_F(PreDownloadReuseTest, AnMd5TextThatIsNotADigestNamesNoFile) {
  // A real file one level above the source folder, so "..\outside.bin" would find something to
  // copy if the text were used as a name.
  WriteWholeFile(Narrow(folder_.path()) + "outside.bin", kContent);
  // The two hexadecimal texts miss the length of 32 by one on either side: 31 and 33 characters.
  for (const char* md5 : {"..\\outside.bin", "../outside.bin", "", "0123456789abcdef0123456789abcde",
                          "0123456789abcdef0123456789abcdefg", "C:\\Windows\\win.ini"}) {
    EXPECT_FALSE(ReusePreDownloadedFile(source_, update_, "Data\\level.bin", md5, false)) << md5;
    EXPECT_FALSE(FileExists(Destination())) << md5;
  }
  EXPECT_TRUE(FileExists(Narrow(folder_.path()) + "outside.bin"));
}

}  // namespace
