/*
 * Runs the streamed and the in-memory patcher over real and hand-made patches and checks the
 * result code, the error detail and what is left on disk. Most tests go through Apply, which
 * writes the old file, a good new file and the patch, then calls RunPatch for the chosen variant.
 * A failed run must leave that good new file and no extra file behind. The cancellation tests set
 * a global flag that the fixture clears around each test, and the last one calls the streaming
 * core directly to see its partial output.
 */
#include "update/patch/patcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/patch_builder.h"

namespace {

using namespace patch_testing;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

enum class Variant { kStreamed, kInMemory };

// The outcome of either variant in one shape. The in-memory entry point reports no error detail,
// so error stays 0 for it whatever the result.
struct PatchRun {
  int32_t result;
  uint32_t error;
};

// Calls the wide-character entry point of the variant. The paths are passed as they are, so a
// caller can name files that do not exist.
PatchRun RunPatch(Variant variant, const std::wstring& oldPath, const std::wstring& newPath,
                  const std::wstring& patchPath) {
  PatchRun run{0, 0};
  if (variant == Variant::kStreamed) {
    run.result = PatchFileStreamedW(oldPath.c_str(), newPath.c_str(), patchPath.c_str(), &run.error);
  } else {
    run.result = PatchFileInMemoryW(oldPath.c_str(), newPath.c_str(), patchPath.c_str());
  }
  return run;
}

class PatcherTest : public ::testing::Test {
 protected:
  // The flag is global to the process: left set by one test, it would make the streamed runs of
  // the next one stop early. Clearing it on both sides also covers a test that ends at a failed
  // assertion.
  void SetUp() override { patchCancelRequested = false; }
  void TearDown() override { patchCancelRequested = false; }

  std::wstring Path(const wchar_t* name) const { return dir_.Join(name); }

  // Patches old.bin (old content) into new.bin with the given patch file bytes. new.bin starts
  // as a good file that a failed run must leave alone.
  PatchRun Apply(Variant variant, const std::string& oldContent, const std::string& patchBytes) {
    EXPECT_TRUE(WriteFileBytes(Path(L"old.bin"), oldContent));
    EXPECT_TRUE(WriteFileBytes(Path(L"new.bin"), kGoodNew));
    EXPECT_TRUE(WriteFileBytes(Path(L"p.patch"), patchBytes));
    return RunPatch(variant, Path(L"old.bin"), Path(L"new.bin"), Path(L"p.patch"));
  }

  // The folder holds the three files and nothing else (no temporary output left behind).
  void ExpectOnlyInputs() {
    // Counts files and skips directories, because the search also returns the "." and ".."
    // entries. The count is 3 only when old.bin, new.bin and p.patch are all there, so this check
    // suits a test that went through Apply.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Path(L"*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_EQ(names.size(), 3u);
  }

  // Differs from the output of the patches used here, so finding it in new.bin after a run shows
  // that the file was not replaced.
  const std::string kGoodNew = "a good file that must survive a failed patch";
  testing_support::TempDir dir_;
};

// Real patches made by bsdiff and converted by tests/tools/make_patch.py at build time.
class FixturePatchTest : public PatcherTest,
                         public ::testing::WithParamInterface<std::tuple<const wchar_t*, Variant>> {};

// Apply puts kGoodNew in new.bin first, so a match with the expected content also shows that a
// successful run replaces an existing file. The fixtures include an empty old file and an empty
// new file.
TEST_P(FixturePatchTest, RebuildsTheNewFileExactly) {
  const std::wstring base = testing_support::BinaryPath(L"fixtures\\patch\\") + std::get<0>(GetParam());
  const std::string expected = ReadFileBytes(base + L".new");
  const std::string oldContent = ReadFileBytes(base + L".old");
  // Checked first because the patch bytes are read from this path in the next step; a fixture that
  // was not built stops the test here.
  ASSERT_TRUE(FileExists(base + L".patch"));
  const PatchRun run = Apply(std::get<1>(GetParam()), oldContent, ReadFileBytes(base + L".patch"));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.error, 0u);
  // Compared inside EXPECT_TRUE so that a mismatch in a large fixture does not print both binary
  // contents.
  EXPECT_TRUE(ReadFileBytes(Path(L"new.bin")) == expected);
  EXPECT_EQ(ReadFileBytes(Path(L"old.bin")), oldContent);  // never written
  ExpectOnlyInputs();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixturePatchTest,
                         ::testing::Combine(::testing::Values(L"edit", L"from_empty", L"to_empty",
                                                              L"shrink", L"large"),
                                            ::testing::Values(Variant::kStreamed,
                                                              Variant::kInMemory)));

// The narrow-character entry points write to two different names, a.bin and b.bin, so the output
// of one cannot pass for that of the other.
TEST_F(PatcherTest, AnsiEntryPointsPatchToo) {
  const std::string content = "launcher file";
  ASSERT_TRUE(WriteFileBytes(Path(L"old.bin"), "x"));
  ASSERT_TRUE(WriteFileBytes(Path(L"p.patch"), WholeFilePatch(content)));
  // Each wide character is narrowed to one char, which is right only for ASCII. File names are
  // appended directly, so the path has to end with a separator.
  std::string folder(dir_.path().begin(), dir_.path().end());  // the temp folder is ASCII
  uint32_t error = 1;
  EXPECT_EQ(PatchFileStreamedA((folder + "old.bin").c_str(), (folder + "a.bin").c_str(),
                               (folder + "p.patch").c_str(), &error),
            0);
  EXPECT_EQ(PatchFileInMemoryA((folder + "old.bin").c_str(), (folder + "b.bin").c_str(),
                               (folder + "p.patch").c_str()),
            0);
  EXPECT_EQ(ReadFileBytes(Path(L"a.bin")), content);
  EXPECT_EQ(ReadFileBytes(Path(L"b.bin")), content);
}

TEST_F(PatcherTest, HeaderOnlyPatchMakesAnEmptyFile) {
  // The 32 bytes are the 8-byte magic and three 8-byte lengths. With a new size of 0 the output is
  // complete before a triple is needed.
  InnerPatch inner;  // C = D = N = 0, exactly 32 bytes
  ASSERT_EQ(inner.Bytes().size(), 32u);
  for (Variant variant : {Variant::kStreamed, Variant::kInMemory}) {
    EXPECT_EQ(Apply(variant, "old", Pack(inner.Bytes())).result, 0);
    EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), "");
  }
}

TEST_F(PatcherTest, OldBytesOutsideTheOldFileAddNothing) {
  // After a seek to 2, one step adds over the last two old bytes and one past the end; then a
  // seek before the start of the old file, and a step adds over [-2, 1).
  InnerPatch inner;
  // Traced over "abcd": the first triple only moves the old position to 2. The second adds 1 to c,
  // d and one missing byte, giving d, e and 01, and moves from 5 to -2. The third covers -2, -1
  // and 0, giving 01, 01 and b.
  inner.triples = {{0, 0, 2}, {3, 0, -7}, {3, 0, 0}};
  inner.diff = std::string("\x01\x01\x01\x01\x01\x01", 6);
  inner.newSize = 6;
  const std::string expected = std::string("d") + "e" + "\x01" + "\x01" + "\x01" + "b";
  for (Variant variant : {Variant::kStreamed, Variant::kInMemory}) {
    EXPECT_EQ(Apply(variant, "abcd", Pack(inner.Bytes())).result, 0);
    EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), expected);
  }
}

// Every malformed class fails in both variants with no out-of-bounds access, and leaves the
// existing new file as it was.
TEST_F(PatcherTest, MalformedPatchesFailCleanly) {
  // Four zero diff bytes copy "abcd" unchanged and two extra bytes add "xy", which makes the 6
  // bytes of newSize. The cases below change this patch, apart from the 31-byte one.
  InnerPatch valid;
  valid.triples = {{4, 2, 0}};
  valid.diff = std::string(4, '\0');
  valid.extra = "xy";
  valid.newSize = 6;
  // Works on a copy, so the cases do not affect one another. Bytes() derives the control and diff
  // lengths from the changed blocks: shortening diff to "ab" gives a header that says 2, and the
  // fault shows up when x asks for 4.
  auto with = [&](std::function<void(InnerPatch*)> change) {
    InnerPatch p = valid;
    change(&p);
    return Pack(p.Bytes());
  };
  // 62 bytes: 32 of header, 24 for the triple, 4 of diff and 2 of extra. A control length of 1000
  // therefore runs past the end, and one of 16 holds x and y but no z.
  const std::string validInner = valid.Bytes();
  struct Case {
    const char* name;
    std::string patch;
    // Expected from the streamed variant. -12 means that applying the triples failed, and error
    // then holds a negative detail cast to unsigned: -1 for reading a triple, -2 for x or the old
    // position, -3 for the diff bytes, -4 for y, -5 for the extra bytes.
    int32_t streamed;
    uint32_t error;
  } cases[] = {
      {"31 bytes", Pack(InnerPatch().Bytes().substr(0, 31)), -2, kPatchBadHeader},
      {"wrong magic", with([](InnerPatch* p) { p->magic = "BSDIFF40"; }), -2, kPatchBadHeader},
      {"negative new size", with([](InnerPatch* p) { p->newSize = -6; }), -2, kPatchBadHeader},
      {"new size past 31 bits", with([](InnerPatch* p) { p->newSize = 0x100000006LL; }), -2,
       kPatchBadHeader},
      {"control past the end", Pack(valid.BytesWithLengths(1000, 4)), -8, 0},
      {"diff past the end", Pack(valid.BytesWithLengths(24, 1000)), -9, 0},
      {"triple cut short", Pack(valid.BytesWithLengths(16, 4)), -12, static_cast<uint32_t>(-1)},
      {"negative x", with([](InnerPatch* p) { p->triples[0].x = -1; }), -12,
       static_cast<uint32_t>(-2)},
      {"x past the new size", with([](InnerPatch* p) { p->triples[0].x = 7; }), -12,
       static_cast<uint32_t>(-2)},
      {"diff bytes missing", with([](InnerPatch* p) { p->diff = "ab"; }), -12,
       static_cast<uint32_t>(-3)},
      {"y past the new size", with([](InnerPatch* p) { p->triples[0].y = 3; }), -12,
       static_cast<uint32_t>(-4)},
      {"extra bytes missing", with([](InnerPatch* p) { p->extra = "x"; }), -12,
       static_cast<uint32_t>(-5)},
      {"control number past 31 bits", with([](InnerPatch* p) { p->triples[0].z = 1LL << 40; }),
       -12, static_cast<uint32_t>(-1)},
      {"old position moved past 31 bits", with([](InnerPatch* p) { p->triples[0].z = INT32_MAX; }), -12,
       static_cast<uint32_t>(-2)},
      {"old position moved below -2^31",
       with([](InnerPatch* p) { p->triples = {{0, 0, -INT32_MAX}, {4, 2, -INT32_MAX}}; }), -12,
       static_cast<uint32_t>(-2)},
      {"triples end before the new size", with([](InnerPatch* p) { p->newSize = 7; }), -12,
       static_cast<uint32_t>(-1)},
      {"zlib lies about the raw size",
       PackWithSizes(validInner, static_cast<uint32_t>(validInner.size() + 10), UINT32_MAX), -1,
       kPatchUnreadable},
      {"container cut short", Pack(validInner).substr(0, 12), -1, kPatchUnreadable},
  };
  for (const Case& c : cases) {
    // Apply writes the three files again for each variant, so the second run does not depend on
    // what the first one left.
    const PatchRun streamed = Apply(Variant::kStreamed, "abcd", c.patch);
    EXPECT_EQ(streamed.result, c.streamed) << c.name;
    EXPECT_EQ(streamed.error, c.error) << c.name;
    EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), kGoodNew) << c.name;
    ExpectOnlyInputs();
    // The in-memory variant has one failure code, -1, for all of these cases.
    EXPECT_EQ(Apply(Variant::kInMemory, "abcd", c.patch).result, -1) << c.name;
    EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), kGoodNew) << c.name;
    ExpectOnlyInputs();
  }
  // The valid patch itself works, so each case above fails for its own reason.
  EXPECT_EQ(Apply(Variant::kStreamed, "abcd", Pack(validInner)).result, 0);
  EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), "abcdxy");
}

// The result tells which file could not be opened: -1 for the patch, -3 for the old file, -4 for
// the output. The error carries the system's reason.
TEST_F(PatcherTest, MissingFilesAreReportedWithTheSystemError) {
  const std::string patch = WholeFilePatch("new");
  ASSERT_TRUE(WriteFileBytes(Path(L"p.patch"), patch));
  PatchRun run = RunPatch(Variant::kStreamed, Path(L"absent.bin"), Path(L"new.bin"), Path(L"p.patch"));
  EXPECT_EQ(run.result, -3);
  EXPECT_EQ(run.error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  // p.patch also serves as the old file here, since that one just has to exist for the missing
  // patch to be the cause.
  run = RunPatch(Variant::kStreamed, Path(L"p.patch"), Path(L"new.bin"), Path(L"absent.patch"));
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  run = RunPatch(Variant::kStreamed, Path(L"p.patch"), Path(L"no\\such\\folder.bin"), Path(L"p.patch"));
  EXPECT_EQ(run.result, -4);
  EXPECT_EQ(run.error, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(RunPatch(Variant::kInMemory, Path(L"absent.bin"), Path(L"new.bin"), Path(L"p.patch")).result, -1);
  // No run above got as far as producing output, so new.bin must not have been created.
  EXPECT_FALSE(FileExists(Path(L"new.bin")));
}

TEST_F(PatcherTest, OldFileLockedByAnotherHandleFailsAfterRetries) {
  ASSERT_TRUE(WriteFileBytes(Path(L"old.bin"), "old"));
  ASSERT_TRUE(WriteFileBytes(Path(L"p.patch"), WholeFilePatch("new")));
  // A share mode of 0 refuses any further open of old.bin until this handle is closed.
  HANDLE lock = CreateFileW(Path(L"old.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const PatchRun run = RunPatch(Variant::kStreamed, Path(L"old.bin"), Path(L"new.bin"), Path(L"p.patch"));
  CloseHandle(lock);
  EXPECT_EQ(run.result, -3);
  EXPECT_EQ(run.error, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
  // The same call succeeds once the lock is gone, which shows that the lock was the cause of the
  // failure.
  EXPECT_EQ(RunPatch(Variant::kStreamed, Path(L"old.bin"), Path(L"new.bin"), Path(L"p.patch")).result, 0);
}

TEST_F(PatcherTest, CancellationStopsAfterTheTripleInProgress) {
  InnerPatch inner;
  // Two copy steps of 2 bytes each. The stop is seen between them and reported as -6, a detail of
  // its own; a patch with one triple would leave no work after that point.
  inner.triples = {{0, 2, 0}, {0, 2, 0}};
  inner.extra = "abcd";
  inner.newSize = 4;
  // Set before the run starts, so the outcome does not depend on timing between threads.
  patchCancelRequested = true;
  const PatchRun run = Apply(Variant::kStreamed, "", Pack(inner.Bytes()));
  EXPECT_EQ(run.result, -12);
  EXPECT_EQ(run.error, static_cast<uint32_t>(-6));
  EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), kGoodNew);
  ExpectOnlyInputs();
  // The in-memory variant does not look at the flag.
  EXPECT_EQ(Apply(Variant::kInMemory, "", Pack(inner.Bytes())).result, 0);
  EXPECT_EQ(ReadFileBytes(Path(L"new.bin")), "abcd");
}

// A closing launcher waits for its worker a bounded time: a long step stops after the first full
// work buffer, not at the end of its 50 MiB piece.
TEST_F(PatcherTest, CancellationStopsAfterTheFirstFullWorkBuffer) {
  // One byte more than a full buffer, so the step needs a second round. A patcher that ignored the
  // flag until the step ended would write this whole length.
  const int64_t length = kPatchWorkChunk + 1;
  const struct {
    const char* step;
    Triple triple;
    // A stop inside a step gives the same detail as missing input for that step: -3 while adding,
    // -5 while copying.
    int32_t detail;
  } cases[] = {{"add", {length, 0, 0}, -3}, {"copy", {0, length, 0}, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    InnerPatch inner;
    inner.triples = {c.triple};
    inner.newSize = length;
    (c.triple.x > 0 ? inner.diff : inner.extra).assign(static_cast<size_t>(length), '\x01');
    // The inner patch without its container, because ApplyPatchStreamed takes the bytes already
    // inflated.
    const std::string patch = inner.Bytes();
    ASSERT_TRUE(WriteFileBytes(Path(L"old.bin"), "abc"));
    HANDLE oldFile = CreateFileW(Path(L"old.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    // The test owns this handle, so it can measure the partial output, which the file-level
    // functions do not leave behind.
    HANDLE newFile = CreateFileW(Path(L"new.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(oldFile, INVALID_HANDLE_VALUE);
    ASSERT_NE(newFile, INVALID_HANDLE_VALUE);
    patchCancelRequested = true;
    int32_t detail = 0;
    // The 3 is the length of "abc". The add step runs far past it, where old bytes count as
    // nothing, so a short old file is enough.
    const int32_t result = ApplyPatchStreamed(oldFile, 3, newFile, length,
                                              reinterpret_cast<const uint8_t*>(patch.data()),
                                              static_cast<int32_t>(patch.size()), &detail);
    LARGE_INTEGER written{};
    GetFileSizeEx(newFile, &written);
    CloseHandle(oldFile);
    CloseHandle(newFile);
    EXPECT_EQ(result, -12);
    EXPECT_EQ(detail, c.detail);
    // Exactly one buffer was written: the flag is looked at after a buffer is done, not before the
    // first one.
    EXPECT_EQ(written.QuadPart, kPatchWorkChunk);
  }
}

}  // namespace
