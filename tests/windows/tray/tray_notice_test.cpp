/*
 * Checks how ReadTrayNotice turns the raw block of a WM_COPYDATA message into a TrayNotice. The
 * helpers fill a TrayNoticeData and wrap its bytes in a COPYDATASTRUCT, so the tests can vary
 * size, pointer and kind independently of the content. Blocks that must be refused are placed
 * against an unreadable page, which turns a read past their end into a fault instead of a silent
 * pass.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "windows/tray/tray_notice.h"

namespace {

// Zeroes the whole field, then copies at most N characters. Shorter text is therefore
// NUL-terminated, while text of N characters or more fills the field and leaves no terminator,
// which the full-field test relies on.
template <size_t N>
void Put(wchar_t (&field)[N], const std::wstring& text) {
  std::memset(field, 0, sizeof(field));
  std::memcpy(field, text.data(), (text.size() < N ? text.size() : N) * sizeof(wchar_t));
}

TrayNoticeData FullNotice() {
  TrayNoticeData data = {};
  Put(data.title, L"Update ready");
  Put(data.text, L"The game can be started.");
  Put(data.soundPath, L"C:\\sounds\\ready.wav");
  data.flashWindow = 0x1234;
  return data;
}

// The block only borrows the bytes, so they must outlive the call that reads it. The size is
// passed separately from the data so that a test can claim more or less than is really there. Kind
// 0 is the one the reader accepts.
COPYDATASTRUCT Block(const void* bytes, size_t size, ULONG_PTR kind = 0) {
  COPYDATASTRUCT block = {};
  block.dwData = kind;
  block.cbData = static_cast<DWORD>(size);
  block.lpData = const_cast<void*>(bytes);
  return block;
}

// Memory whose last readable byte is followed by a page that may not be read: a reader that
// goes past the end of a block placed at the end of the first page faults.
class GuardedPages {
 public:
  GuardedPages() {
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    page_ = system.dwPageSize;
    // Both pages are committed in one allocation, so they are adjacent; the second then loses all
    // access and becomes the guard.
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_) VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
  }
  ~GuardedPages() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  // Room for `size` bytes that end where the unreadable page begins.
  char* EndingAtGuard(size_t size) { return base_ + page_ - size; }
  // To be checked before EndingAtGuard, which computes from the base address without testing it.
  bool ok() const { return base_ != nullptr; }

 private:
  char* base_ = nullptr;
  size_t page_ = 0;
};

TEST(TrayNotice, AFullBlockGivesItsTextsAndWindow) {
  const TrayNoticeData data = FullNotice();
  TrayNotice notice;
  ASSERT_TRUE(ReadTrayNotice(Block(&data, sizeof(data)), notice));
  EXPECT_EQ(notice.title, L"Update ready");
  EXPECT_EQ(notice.text, L"The game can be started.");
  EXPECT_EQ(notice.soundPath, L"C:\\sounds\\ready.wav");
  EXPECT_EQ(notice.flashWindow, reinterpret_cast<HWND>(0x1234));
}

// Only the field widths can end these texts: a reader that looked for a NUL would run from the 64
// characters of the title straight into the text.
TEST(TrayNotice, ATextThatFillsItsFieldEndsWithTheField) {
  TrayNoticeData data = FullNotice();
  Put(data.title, std::wstring(64, L't'));  // no NUL: the text field follows at once
  Put(data.text, std::wstring(256, L'x'));
  Put(data.soundPath, L"");
  TrayNotice notice;
  ASSERT_TRUE(ReadTrayNotice(Block(&data, sizeof(data)), notice));
  EXPECT_EQ(notice.title, std::wstring(64, L't'));
  EXPECT_EQ(notice.text, std::wstring(256, L'x'));
  EXPECT_EQ(notice.soundPath, L"");
}

TEST(TrayNotice, ShortMissingOrForeignBlocksAreRefusedWithoutReadingPastThem) {
  GuardedPages pages;
  ASSERT_TRUE(pages.ok());
  const TrayNoticeData data = FullNotice();
  struct Case {
    const char* name;
    size_t size;
    bool withData;
    ULONG_PTR kind;
  };
  // The empty block points at the guard page itself, so reading even one byte of it faults. The
  // case without data passes a null pointer with a full size, so the size alone must not be
  // enough.
  const Case cases[] = {
      {"one byte short", sizeof(TrayNoticeData) - 1, true, 0},
      {"title only", 128, true, 0},
      {"empty", 0, true, 0},
      {"no data, full size claimed", sizeof(TrayNoticeData), false, 0},
      {"another kind of block", sizeof(TrayNoticeData), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char* bytes = nullptr;
    if (c.withData) {
      bytes = pages.EndingAtGuard(c.size);
      std::memcpy(bytes, &data, c.size);
    }
    TrayNotice notice;
    // A marker value: a refused block must leave the caller's notice as it was.
    notice.title = L"unchanged";
    EXPECT_FALSE(ReadTrayNotice(Block(bytes, c.size, c.kind), notice));
    EXPECT_EQ(notice.title, L"unchanged");
  }
  // The full size, ending at the unreadable page, is read whole and no further.
  char* bytes = pages.EndingAtGuard(sizeof(TrayNoticeData));
  std::memcpy(bytes, &data, sizeof(data));
  TrayNotice notice;
  ASSERT_TRUE(ReadTrayNotice(Block(bytes, sizeof(data)), notice));
  EXPECT_EQ(notice.flashWindow, reinterpret_cast<HWND>(0x1234));
}

TEST(TrayNotice, ALongerBlockIsReadOnlyAsFarAsTheNoticeReaches) {
  // The 100 extra bytes are non-zero, so they would show up if they leaked into the result. A
  // longer block is accepted, whereas one a single byte short is refused.
  std::string bytes(sizeof(TrayNoticeData) + 100, '\x7f');
  const TrayNoticeData data = FullNotice();
  std::memcpy(&bytes[0], &data, sizeof(data));
  TrayNotice notice;
  ASSERT_TRUE(ReadTrayNotice(Block(bytes.data(), bytes.size()), notice));
  EXPECT_EQ(notice.text, L"The game can be started.");
  EXPECT_EQ(notice.flashWindow, reinterpret_cast<HWND>(0x1234));
}

}  // namespace
