#include "windows/folder_picker/folder_dialog.h"

#include <windows.h>
#include <shlobj.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browser/modal/async_modal_runner_manager.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/process_windows.h"
#include "support/test_paths.h"
#include "support/xdotool.h"

namespace {

using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::FindProcessWindow;
using testing_support::IsVisibleDialog;
using testing_support::TempDir;

constexpr DWORD kPatienceMs = 60000;
const wchar_t kTitle[] = L"Select Directory";

// The first visible dialog window of the process.
HWND FindDialog(DWORD processId) { return FindProcessWindow(processId, IsVisibleDialog); }

// Waits for the picker to show; another thread makes it and no event tells when.
HWND WaitForDialog(DWORD processId) {
  ULONGLONG deadline = GetTickCount64() + kPatienceMs;
  for (;;) {
    if (HWND dialog = FindDialog(processId)) return dialog;
    if (GetTickCount64() >= deadline) return nullptr;
    Sleep(20);
  }
}

// A key pressed on the X display, as the player's keyboard would: the dialog is brought to the
// front, and once it has the keyboard, Wine's and then the X server's, xdotool sends the key
// through the X server; the dialog's answer tells that the key arrived.
void PressKeyThroughX(HWND dialog, const wchar_t* key) {
  SetForegroundWindow(dialog);
  ASSERT_TRUE(testing_support::PressKeysThroughX(dialog, key)) << "the dialog did not get the keyboard";
}

HTREEITEM TreeItem(HWND tree, UINT relation, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

std::wstring ItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Opens the picker's folder tree item by item from the desktop down, as a player does, and
// selects the last step's item; false when a step is missing. (Choosing by path instead makes
// Wine's picker match folder ids that carry folder times, which at times fails.)
bool SelectInTree(HWND dialog, const std::vector<std::wstring>& steps) {
  HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
  HTREEITEM item = TreeItem(tree, TVGN_ROOT, nullptr);
  for (const std::wstring& step : steps) {
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    HTREEITEM child = TreeItem(tree, TVGN_CHILD, item);
    while (child && !EndsWith(ItemText(tree, child), step)) child = TreeItem(tree, TVGN_NEXT, child);
    if (!child) return false;
    item = child;
  }
  return SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != FALSE;
}

// The tree's steps to a folder: the computer, the drive (shown as "(C:)"), then each folder.
std::vector<std::wstring> StepsTo(const std::wstring& folder) {
  std::vector<std::wstring> steps = {L"My Computer", L"(" + folder.substr(0, 2) + L")"};
  size_t start = 3;
  while (start < folder.size()) {
    size_t end = folder.find(L'\\', start);
    if (end == std::wstring::npos) end = folder.size();
    steps.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return steps;
}

struct Answer {
  int code = -1;
  std::wstring path;
  DWORD thread = 0;
};

// Thread 0 with a window that owns the pickers, a runner manager made and destroyed there, and
// the answers the pickers post.
class FolderPicker : public testing::Test {
 protected:
  ~FolderPicker() override {
    threads_.RunOn(0, [this] { runners_.reset(); });
  }

  // Hands a picker to a runner on thread 0 and returns its dialog window once it shows.
  HWND Open() {
    bool shown = false;
    threads_.RunOn(0, [&] {
      shown = runners_->ShowDialogOnRunner(std::make_unique<FolderDialog>(owner_, kTitle, [this](int code, const std::wstring& path) {
        std::lock_guard<std::mutex> hold(lock_);
        answers_.push_back({code, path, GetCurrentThreadId()});
        answered_.notify_all();
      }));
    });
    EXPECT_TRUE(shown);
    return WaitForDialog(GetCurrentProcessId());
  }

  bool Answered(DWORD milliseconds) {
    std::unique_lock<std::mutex> hold(lock_);
    return answered_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return !answers_.empty(); });
  }

  // The one answer of the one picker opened; fails when none or more came.
  Answer WaitForAnswer() {
    EXPECT_TRUE(Answered(kPatienceMs));
    std::lock_guard<std::mutex> hold(lock_);
    EXPECT_EQ(answers_.size(), 1u);
    return answers_.empty() ? Answer() : answers_.front();
  }

  void ClearAnswers() {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.clear();
  }

  std::mutex lock_;
  std::condition_variable answered_;
  std::vector<Answer> answers_;
  AppThreads threads_;
  HWND owner_ = threads_.CreateTopLevelWindow();
  std::unique_ptr<qor_comp::AsyncModalRunnerManager> runners_{new qor_comp::AsyncModalRunnerManager};
};

// However the player cancels, the answer is (0, "") on thread 0, and the picker is gone.
TEST_F(FolderPicker, ACancelAnswersZeroAndNoPath) {
  struct Case {
    const char* name;
    void (*cancel)(HWND dialog);
  };
  const Case cases[] = {
      {"Esc pressed through X", [](HWND dialog) { PressKeyThroughX(dialog, L"Escape"); }},
      {"Esc key posted", [](HWND dialog) { PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001); }},
      {"cancel command posted", [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAnswers();
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetWindowThreadProcessId(dialog, nullptr), threads_.NativeThreadId(0));
    c.cancel(dialog);
    Answer answer = WaitForAnswer();
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.path, L"");
    EXPECT_EQ(answer.thread, threads_.NativeThreadId(0));
  }
}

// A confirmed folder answers 1 with its path; a drive root keeps its trailing backslash; an item
// without a file-system path (the computer itself) answers like a cancel.
TEST_F(FolderPicker, AConfirmedFolderAnswersOneAndItsPath) {
  TempDir temp;
  const std::wstring games = temp.Join(L"Games");
  ASSERT_TRUE(CreateDirectoryW(games.c_str(), nullptr));
  struct Case {
    std::vector<std::wstring> steps;
    int code;
    std::wstring path;
  };
  const Case cases[] = {
      {StepsTo(games), 1, games},
      {StepsTo(L"C:\\"), 1, L"C:\\"},
      {{L"My Computer"}, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.steps.back().begin(), c.steps.back().end()));
    ClearAnswers();
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SelectInTree(dialog, c.steps));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    Answer answer = WaitForAnswer();
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.path, c.path);
    EXPECT_EQ(answer.thread, threads_.NativeThreadId(0));
  }
}

// What the picker's thread says of its COM apartment, asked from inside its message loop.
std::atomic<int> pickerApartment{-1};
// Kept for the process: the hook may still be leaving on the picker's thread after the unhook.
const HANDLE pickerAsked = CreateEventW(nullptr, TRUE, FALSE, nullptr);

LRESULT CALLBACK AskApartment(int code, WPARAM wParam, LPARAM lParam) {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  pickerApartment = SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? type : -2;
  SetEvent(pickerAsked);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The shell's picker is a COM client: its thread is a single-threaded apartment while it runs.
TEST_F(FolderPicker, ThePickerRunsWithOleOnItsThread) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  pickerApartment = -1;
  ResetEvent(pickerAsked);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, AskApartment, nullptr, GetWindowThreadProcessId(dialog, nullptr));
  ASSERT_NE(hook, nullptr);
  PostMessageW(dialog, WM_NULL, 0, 0);  // taken by the picker's loop, through the hook
  EXPECT_EQ(WaitForSingleObject(pickerAsked, kPatienceMs), WAIT_OBJECT_0);
  UnhookWindowsHookEx(hook);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(WaitForAnswer().code, 0);
  // The first single-threaded apartment of a process is its main one.
  EXPECT_TRUE(pickerApartment == APTTYPE_STA || pickerApartment == APTTYPE_MAINSTA) << pickerApartment;
}

// A launcher closed while its picker is open (or just being opened) still ends.
TEST(FolderPickerExit, TheProcessEndsWhileItsPickerIsOpen) {
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "closed as the picker opens" : "closed with the picker shown");
    ChildProcess host;
    ASSERT_TRUE(host.Start(L"\"" + BinaryPath(L"bin\\folder_picker_host.exe") + L"\"" + (atOnce ? L" quit-at-once" : L"")));
    if (!atOnce) {
      ASSERT_NE(WaitForDialog(host.id()), nullptr);
      HWND window = FindWindowW(L"FolderPickerHost", nullptr);
      ASSERT_NE(window, nullptr);
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    EXPECT_TRUE(host.Wait(kPatienceMs));
    EXPECT_EQ(host.ExitCode(), 0u);
  }
}

}  // namespace
