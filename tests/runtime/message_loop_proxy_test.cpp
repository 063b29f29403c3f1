/*
 * Checks what a proxy does once its message loop has gone, and on which thread it is deleted. A
 * proxy may outlive its loop: it then refuses tasks and lets go of them. While the loop lives, the
 * last reference may be dropped on any thread, but the deletion happens on the loop's own; after
 * DetachLoop it happens wherever that reference goes. A recording subclass writes the deleting
 * thread's id into an atomic owned by the test, which must therefore outlive the proxy.
 */
#include "runtime/message_loop_proxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "runtime/message_loop.h"
#include "runtime_test_util.h"

namespace {

using runtime_test::OnDestroy;
using runtime_test::RunOn;
using runtime_test::Signal;
using runtime_test::TestThread;

// Notes the thread on which it is deleted.
class RecordingProxy : public nbase::MessageLoopProxy {
 public:
  RecordingProxy(nbase::MessageLoop* target, std::atomic<DWORD>* deleted_on)
      : MessageLoopProxy(target), deleted_on_(deleted_on) {}
  ~RecordingProxy() override { *deleted_on_ = GetCurrentThreadId(); }

 private:
  std::atomic<DWORD>* deleted_on_;
};

TEST(MessageLoopProxy, RefusesPostsOnceItsLoopIsGone) {
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop());
  // This reference keeps the proxy usable after Stop() has ended the thread and its loop.
  std::shared_ptr<nbase::MessageLoopProxy> proxy = thread.message_loop()->proxy();
  bool belongs_on_own_thread = false;
  RunOn(thread, [&] { belongs_on_own_thread = proxy->BelongsToCurrentThread(); });
  EXPECT_TRUE(belongs_on_own_thread);
  EXPECT_FALSE(proxy->BelongsToCurrentThread());
  thread.Stop();

  bool ran = false;
  bool destroyed = false;
  auto token = std::make_shared<OnDestroy>([&] { destroyed = true; });
  EXPECT_FALSE(proxy->PostTask([token, &ran] { ran = true; }));
  EXPECT_FALSE(proxy->PostDelayedTask([token, &ran] { ran = true; }, 1000));
  EXPECT_FALSE(proxy->PostNonNestableTask([token, &ran] { ran = true; }));
  EXPECT_FALSE(proxy->PostNonNestableDelayedTask([token, &ran] { ran = true; }, 0));
  // Each refused closure held a copy of the token. With the test's own reference gone, destroyed
  // turns true only if none of the four closures is still alive.
  token.reset();
  EXPECT_TRUE(destroyed);  // the refused task was not kept anywhere
  EXPECT_FALSE(ran);
  EXPECT_FALSE(proxy->BelongsToCurrentThread());
}

TEST(MessageLoopProxy, LastReferenceDroppedElsewhereIsDeletedOnTheLoopsThread) {
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop());
  std::atomic<DWORD> deleted_on{0};
  auto proxy = nbase::MessageLoopProxy::Adopt(new RecordingProxy(thread.message_loop(), &deleted_on));
  proxy.reset();
  RunOn(thread, [] {});  // queued behind the deletion
  EXPECT_EQ(deleted_on, thread.thread_id());

  // Cleared so that the id left by the first half cannot satisfy the second.
  deleted_on = 0;
  RunOn(thread, [&] {
    auto own = nbase::MessageLoopProxy::Adopt(new RecordingProxy(nbase::MessageLoop::Current(), &deleted_on));
    own.reset();
    EXPECT_EQ(deleted_on, GetCurrentThreadId());  // on its own thread: at once
  });
}

TEST(MessageLoopProxy, DetachedProxyIsDeletedWhereItsLastReferenceGoes) {
  TestThread thread;
  ASSERT_TRUE(thread.StartWithLoop());
  std::atomic<DWORD> deleted_on{0};
  auto proxy = nbase::MessageLoopProxy::Adopt(new RecordingProxy(thread.message_loop(), &deleted_on));
  // Must come before the reset, which would otherwise send the deletion to the loop's thread as in
  // the test above.
  proxy->DetachLoop();  // what the loop's destructor does to its proxy
  EXPECT_FALSE(proxy->PostTask([] {}));
  proxy.reset();
  EXPECT_EQ(deleted_on, GetCurrentThreadId());
}

}  // namespace
