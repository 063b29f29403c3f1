/*
 * Puts test code on a chosen thread or loop and waits for it there, and routes the messages of a
 * hidden window to a handler.
 */
#include "runtime_test_util.h"

#include <gtest/gtest.h>

#include <thread>

namespace runtime_test {

void RunOn(nbase::FrameworkThread& thread, const std::function<void()>& fn) {
  Signal done;
  nbase::MessageLoop* loop = thread.message_loop();
  ASSERT_NE(loop, nullptr);
  ASSERT_TRUE(loop->proxy()->PostTask([&] {
    fn();
    done.Set();
  }));
  // Call this from another thread only: on the loop's own thread the wait would block the loop
  // that has to run the task.
  ASSERT_TRUE(done.Wait());
}

void RunUntilIdle(nbase::MessageLoop& loop) {
  // Queued behind the tasks already posted, so those run before the loop is told to quit.
  loop.PostTask([&loop] { loop.MarkQuitReceived(); });
  nbase::MessageLoop::AutoRunState run_state(&loop);
  loop.Run();
}

void RunOnFreshThread(const std::function<void()>& fn) {
  std::thread thread(fn);
  thread.join();
}

TestWindow::TestWindow(Handler handler) : handler_(std::move(handler)) {
  static const wchar_t kClass[] = L"RuntimeTestWindow";
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &TestWindow::WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClass;
  // For a second window the class exists already and this call fails; the result is ignored
  // because the registered name is enough for CreateWindowExW.
  RegisterClassExW(&window_class);
  hwnd_ = CreateWindowExW(0, kClass, L"runtime test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
}

TestWindow::~TestWindow() {
  // Windows lets only the creating thread destroy a window, so a TestWindow must be deleted where
  // it was made.
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TestWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Still null for messages that arrive before WM_NCCREATE; those go straight to DefWindowProcW.
  auto* window = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window && window->handler_ && window->handler_(message, wparam, lparam)) return 0;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace runtime_test
