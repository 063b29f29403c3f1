// The browser handler: its closures and paint mailbox, the decisions it takes itself, and pages
// driving it through the stand-in engine, with events arriving on thread 0.
#include "browser/handler/browser_handler.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "browser/bridge/bridge_messages.h"
#include "browser/bridge/cef_js_bridge.h"
#include "browser/cef_manager.h"
#include "browser/handler/delegate_core.h"
#include "browser/handler/frame_mailbox.h"
#include "browser/handler/unregisted_callback_list.h"
#include "engine_test_kit.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "servers/update_service_server.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/plain_window.h"
#include "support/test_paths.h"

namespace {

// A thread without a framework record answers false, so the null check comes before the id is
// read.
bool OnThread0() {
  nbase::ThreadLocalRecord* record = nbase::FrameworkThread::CurrentRecord();
  return record && record->registered_id == 0;
}

using qor_comp::BrowserHandler;
using qor_comp::DelegateCore;
using qor_comp::FrameMailbox;

// Two kinds of change are mixed here: one closure is removed before the run and one is added from
// inside it. The order of numbers in `ran` shows both results: 2 is missing from the first run,
// and 4 appears in the second run without 1 or 3 being repeated.
TEST(UnregistedCallbackList, RunsEachClosureOnceInOrderAndKeepsThoseAddedMeanwhile) {
  qor_comp::UnregistedCallbackList<nbase::StdClosure> list;
  std::vector<int> ran;
  list.AddCallback([&] { ran.push_back(1); });
  // AddCallback hands back a closure that takes this entry out again. It is kept for use below,
  // while the closures returned for 1 and 3 are ignored, which leaves those entries in place.
  nbase::StdClosure removeSecond = list.AddCallback([&] { ran.push_back(2); });
  list.AddCallback(nbase::StdClosure());  // empty: skipped, no bad call
  // This closure changes the list while Notify is walking it, so Notify has to cope with an
  // insertion from inside a callback.
  list.AddCallback([&] {
    ran.push_back(3);
    list.AddCallback([&] { ran.push_back(4); });
  });
  removeSecond();
  list.Notify();
  EXPECT_EQ(ran, std::vector<int>({1, 3}));
  EXPECT_EQ(list.size(), 1u) << "the closure added during the run waits for the next one";
  list.Notify();
  EXPECT_EQ(ran, std::vector<int>({1, 3, 4}));
  // The closures run once and are then dropped, so after 4 has run nothing is left to run again.
  EXPECT_EQ(list.size(), 0u);
}

// Distinct keys are proved by counting: if two of the 1000 additions shared a key, one would
// replace the other and the size would fall short of 1000.
TEST(UnregistedCallbackList, KeysNeverCollideAndARemoverOutlivesItsList) {
  nbase::StdClosure remover;
  {
    qor_comp::UnregistedCallbackList<nbase::StdClosure> list;
    for (int i = 0; i < 1000; ++i) list.AddCallback([] {});
    EXPECT_EQ(list.size(), 1000u);
    // The remover is declared outside the block and assigned inside it, so it is still callable
    // after the brace below has destroyed the list. It therefore must not reach the list through a
    // plain pointer.
    remover = list.AddCallback([] {});
  }
  remover();  // the list is gone: nothing happens
}

std::vector<uint32_t> Pixels(int width, int height, uint32_t value) {
  // The width is widened before the multiplication, so the product is computed as size_t and not
  // as int. Callers pass positive sizes, since a negative one would turn into a huge count.
  return std::vector<uint32_t>(static_cast<size_t>(width) * height, value);
}

// The sizes are chosen to defeat a check that looks at the product alone: -4 x -4 gives a harmless
// looking 16, and 70000 x 70000 is 4,900,000,000, which does not fit in 32 bits. The sides have to
// be tested one by one before anything is multiplied or copied.
TEST(FrameMailbox, RefusesFramesOfNoOrTooLargeSize) {
  FrameMailbox mailbox;
  std::vector<uint32_t> pixels = Pixels(4, 4, 1);
  struct Case {
    const void* pixels;
    int width;
    int height;
  } cases[] = {{nullptr, 4, 4}, {pixels.data(), 0, 4}, {pixels.data(), 4, -1}, {pixels.data(), -4, -4},
               {pixels.data(), FrameMailbox::kMaxSide + 1, 1}, {pixels.data(), 70000, 70000}};
  for (const Case& test : cases) {
    // It is reset for every case, so a refused Put that still asks for a delivery is caught in the
    // case that caused it.
    bool needed = false;
    EXPECT_FALSE(mailbox.Put(PET_VIEW, nullptr, {}, test.pixels, test.width, test.height, &needed))
        << test.width << "x" << test.height;
    EXPECT_FALSE(needed);
  }
  // After six refusals nothing may be waiting: a refused frame leaves no half-filled entry for the
  // reader to find.
  EXPECT_EQ(mailbox.Take(PET_VIEW), nullptr);
}

// Two view frames and one popup frame are put before anything is taken. That makes the second view
// frame overwrite an undelivered one, while the popup must stay out of its way. Taking the frames
// afterwards shows which pixels, sizes and rectangles survived.
TEST(FrameMailbox, TheNewestFrameWinsDirtyRectsMergeAndEachTypeKeepsItsOwnBuffers) {
  FrameMailbox mailbox;
  std::vector<uint32_t> small = Pixels(10, 10, 0x11111111), large = Pixels(20, 30, 0x22222222);
  std::vector<uint32_t> popup = Pixels(5, 5, 0x33333333);
  bool needed = false;
  // `needed` tells the producer whether it must schedule a delivery. The first frame of a type
  // sets it to true, and later ones set it to false until the waiting frame has been taken.
  ASSERT_TRUE(mailbox.Put(PET_VIEW, nullptr, {CefRect(0, 0, 1, 1)}, small.data(), 10, 10, &needed));
  EXPECT_TRUE(needed);
  ASSERT_TRUE(mailbox.Put(PET_VIEW, nullptr, {CefRect(5, 5, 2, 2)}, large.data(), 20, 30, &needed));
  EXPECT_FALSE(needed) << "one delivery waits already";
  ASSERT_TRUE(mailbox.Put(PET_POPUP, nullptr, {CefRect(0, 0, 5, 5)}, popup.data(), 5, 5, &needed));
  EXPECT_TRUE(needed) << "the popup has its own delivery";
  EXPECT_EQ(mailbox.WaitingDeliveries(PET_VIEW), 1);

  FrameMailbox::Frame* view = mailbox.Take(PET_VIEW);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width, 20);
  EXPECT_EQ(view->height, 30);
  // A pixel takes four bytes, so the 20 x 30 frame is 600 pixels and 2400 bytes. None of the size
  // of the earlier 10 x 10 frame may remain.
  EXPECT_EQ(view->pixels.size(), large.size() * 4);
  // Index 599 is the last of the 600 pixels, so this also shows that the copy ran to the end of
  // the larger frame.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(view->pixels.data())[599], 0x22222222u);
  // The rectangle of the overwritten frame is kept beside that of the new one. The reader never
  // saw the first frame, so dropping its rectangle would leave that area unpainted.
  EXPECT_EQ(view->dirty.size(), 2u);
  EXPECT_EQ(mailbox.WaitingDeliveries(PET_VIEW), 0);
  EXPECT_EQ(mailbox.Take(PET_VIEW), nullptr) << "taken once";
  FrameMailbox::Frame* shown = mailbox.Take(PET_POPUP);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(shown->pixels.data())[0], 0x33333333u) << "no view pixels";
  // This sets a ceiling on memory: at most three buffers of the largest frame, here 3 x 2400 =
  // 7200 bytes, however many frames were put.
  EXPECT_LE(mailbox.BufferBytes(PET_VIEW), 3 * large.size() * 4);
}

// Writes down how a request was answered: 1 for allowed, 0 for refused, -1 for cancelled. Because
// the answers go into a list, a callback answered twice or not at all differs from one answered
// once.
class FakeRequestCallback : public CefRequestCallback {
 public:
  void Continue(bool allow) override { answers.push_back(allow ? 1 : 0); }
  void Cancel() override { answers.push_back(-1); }
  std::vector<int> answers;
  IMPLEMENT_REFCOUNTING(FakeRequestCallback);
};

// The limit is 20 x 1024 x 1024 = 20971520 bytes and is itself still granted, while one byte more
// is refused. INT64_MIN is there for arithmetic that would wrap around on the lowest value.
TEST(BrowserHandler, QuotaUpTo20MiBIsGrantedAndNegativeSizesAreNot) {
  CefRefPtr<BrowserHandler> handler = new BrowserHandler();
  const std::pair<int64_t, int> cases[] = {{20971520, 1}, {20971521, 0}, {-1, 0}, {0, 1}, {INT64_MIN, 0}};
  for (const auto& test : cases) {
    CefRefPtr<FakeRequestCallback> callback = new FakeRequestCallback();
    // A return of true tells the engine that the handler takes care of the answer. The callback is
    // read directly afterwards, so the answer has to be given before the call returns.
    EXPECT_TRUE(handler->OnQuotaRequest(nullptr, "http://127.0.0.1/", test.first, callback.get()));
    EXPECT_EQ(callback->answers, std::vector<int>({test.second})) << test.first;
  }
}

TEST(BrowserHandler, APopupWithoutABrowserOpensNothing) {
  CefRefPtr<BrowserHandler> handler = new BrowserHandler();
  CefWindowInfo info;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  // In CEF a return of true from OnBeforePopup stops the popup. With a null browser there is no
  // current page to load the target into either, so the request must simply end here without
  // touching the pointer.
  EXPECT_TRUE(handler->OnBeforePopup(nullptr, nullptr, "http://127.0.0.1/", "", WOD_NEW_FOREGROUND_TAB, true,
                                     CefPopupFeatures(), info, client, settings, nullptr));
  EXPECT_FALSE(client);
}

// A control as the handler sees it: records what arrives, on which thread, until destroyed.
class RecordingDelegate : public BrowserHandler::HandlerDelegate {
 public:
  // One event as it arrived. The text holds what tells events of the same name apart, such as the
  // title, the address or the paint width, and is empty where the name is enough.
  struct Entry {
    std::string name;
    std::wstring text;
    bool onThread0 = false;
  };

  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override { Record("title", title.ToWString()); }
  void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) override {
    Record("address", url.ToWString());
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) override { Record("load-end", L""); }
  void OnAfterCreated(CefRefPtr<CefBrowser>) override { Record("after-created", L""); }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { Record("before-close", L""); }
  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t, const std::vector<CefRect>&, const void*, int width,
               int) override {
    // The width stands in for the whole frame in the log; the pixel pointer is not kept, so the
    // entry does not depend on how long the buffer lives.
    Record("paint", std::to_wstring(width));
  }

  // Waits for an entry of `name` whose text passes `accept`; false after a generous time.
  bool WaitFor(const std::string& name, const std::function<bool(const std::wstring&)>& accept, std::wstring* text) {
    // The search covers the whole log, so an event recorded before the call satisfies it at once.
    // A test that needs a second occurrence of the same text has to count entries instead.
    // `accept` runs with lock_ held and must not call back into this object, or it would deadlock.
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate is checked before the first wait and again after every wake-up, so a
    // notification sent earlier is not lost. On timeout its last result is returned, which is
    // false.
    return changed_.wait_for(hold, std::chrono::seconds(30), [&] {
      for (const Entry& entry : entries_) {
        if (entry.name != name || !accept(entry.text)) continue;
        // The oldest matching entry wins, even if newer ones match as well.
        if (text) *text = entry.text;
        return true;
      }
      return false;
    });
  }
  bool WaitFor(const std::string& name) {
    return WaitFor(name, [](const std::wstring&) { return true; }, nullptr);
  }
  // Returns a copy, so the caller can loop over it without the lock while further events are still
  // arriving.
  std::vector<Entry> Entries() {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_;
  }

 private:
  void Record(const std::string& name, const std::wstring& text) {
    std::lock_guard<std::mutex> hold(lock_);
    // The thread is determined here, inside the callback, because it must be the thread that
    // delivered the event and not the one that reads the log later.
    entries_.push_back({name, text, OnThread0()});
    changed_.notify_all();
  }

  // Guards entries_, which is written by the thread that delivers events and read by the test's
  // own thread.
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
};

// The engine with one handler whose control lives on thread 0.
class HandlerRun : public testing::Test {
 protected:
  // The engine comes first, then the application threads, then the handler and its control. The
  // delegate and its core are built on thread 0, where the control's events are expected. core_ is
  // used straight after the RunOn call, which relies on RunOn returning only when the closure has
  // finished.
  void SetUp() override {
    ASSERT_TRUE(engine_test::StartEngine(data_.Join(L"cef_temp\\")));
    threads_.reset(new AppThreads);
    handler_ = new BrowserHandler();
    bridge_ = std::make_shared<qor_comp::CefJSBridge>();
    threads_->RunOn(0, [this] {
      delegate_.reset(new RecordingDelegate);
      core_ = std::make_shared<DelegateCore>(delegate_.get());
      // The handler is not given the bridge itself. It travels with the control's decisions, so
      // page calls reach whatever bridge is set there.
      core_->UpdateDecisions([this](qor_comp::ControlDecisions& decisions) { decisions.bridge = bridge_; });
    });
    // The handler receives the core and not the delegate, which lets TearDown cut the connection
    // and destroy the delegate while the handler still exists.
    handler_->SetHandlerDelegate(core_);
    // The rectangle is given as left, top, right and bottom, so the view is 200 wide and 100 high.
    handler_->SetViewRect({0, 0, 200, 100});
  }

  // Everything is undone from the browsers outwards: close them, detach the control, release the
  // handler, stop the threads, stop the engine. The leak checks come last, when nothing legitimate
  // can still hold an object.
  void TearDown() override {
    // A test that let go of handler_, created no browser or closed its browsers itself skips this
    // step.
    if (handler_ && handler_->GetBrowser()) {
      handler_->CloseAllBrowser();
      EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [this] { return handler_->GetBrowserList().empty(); },
                                                    30000));
    }
    threads_->RunOn(0, [this] {
      // Detach has to come before the delegate is destroyed, or the core would keep a pointer to a
      // dead object. Doing both in one closure on thread 0 means no event handled on that thread
      // can slip in between them.
      core_->Detach();
      delegate_.reset();
    });
    // The fixture's reference goes before the engine is stopped, so that it does not keep the
    // handler alive past the count of live objects.
    handler_ = nullptr;
    threads_.reset();
    engine_test::StopEngine();
    EXPECT_EQ(qor_comp::CefManager::GetInstance()->openBrowserCount, 0);
    EXPECT_EQ(engine_test::Standin::LiveObjects(), 0);
  }

  // Creates a browser without a window and returns once the control has heard of it, so callers
  // can use handler_->GetBrowser() directly afterwards. It suits the first browser of a test: the
  // log keeps the first "after-created", so for a second one the wait would end at once.
  void CreateBrowser(const std::string& url) {
    CefWindowInfo info;
    info.SetAsWindowless(nullptr, false);
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, handler_.get(), url, CefBrowserSettings(), nullptr));
    ASSERT_TRUE(delegate_->WaitFor("after-created"));
  }

  // Waits for a title of the page other than its address.
  std::wstring ScriptTitle() {
    std::wstring title;
    // Anything containing "://" is taken for an address, so a title set by a test page must not
    // contain it or ScriptTitle would pass over it.
    auto notAnAddress = [](const std::wstring& text) { return text.find(L"://") == std::wstring::npos; };
    EXPECT_TRUE(delegate_->WaitFor("title", notAnAddress, &title));
    return title;
  }

  testing_support::TempDir data_;
  test_servers::UpdateServiceServer server_;
  std::unique_ptr<AppThreads> threads_;
  CefRefPtr<BrowserHandler> handler_;
  std::shared_ptr<qor_comp::CefJSBridge> bridge_;
  std::unique_ptr<RecordingDelegate> delegate_;
  std::shared_ptr<DelegateCore> core_;
};

// The bridge has no function registered here. The page still has to get an answer through its
// callback, with the error flag true and an object carrying the message, because a call that stays
// silent would leave the page waiting.
TEST_F(HandlerRun, APageCallingAnUnknownNativeFunctionHearsThatItDoesNotExist) {
  server_.AddFile("/call.html",
                  "<html><head><script>"
                  "QorCefWebInstance.call('nope', function (error, result) {"
                  "  document.title = error + ' ' + JSON.stringify(result);"
                  "});"
                  "</script></head><body></body></html>");
  CreateBrowser(server_.HostUrl(0) + "call.html");
  EXPECT_EQ(ScriptTitle(), L"true {\"message\":\"Function does not exist.\"}");
  // This goes through the whole log, so it covers the address, load and paint events that arrived
  // up to now as well as the title.
  for (const RecordingDelegate::Entry& entry : delegate_->Entries()) EXPECT_TRUE(entry.onThread0) << entry.name;
}

// The main frame's id is above 2^32 in the stand-in: the origin check finds the calling frame
// only when the id crossed whole.
TEST_F(HandlerRun, ARegisteredFunctionAnswersPagesOfAllowedOriginsOnly) {
  // The server's address ends in a slash: page names are appended to it directly, and the slash is
  // cut off where an origin is needed.
  std::string base = server_.HostUrl(0);
  using Report = qor_comp::CefJSBridge::ReportFunction;
  // "echo" hands the parameters back unchanged. The number 5000000000 in them is above 2^32 =
  // 4294967296, so it would come back altered if any step on the way squeezed it into 32 bits.
  bridge_->RegisterNativeFunction("echo", qor_comp::CefJSBridge::kAnyBrowser,
                                  [](const std::string& parameters, const Report& report) {
                                    EXPECT_TRUE(OnThread0());
                                    report(false, parameters);
                                  });
  // The page calls "raw" without parameters, which must reach native code as an empty object. The
  // reply is deliberately not JSON, and the page is expected to receive it as a plain string
  // instead of losing it.
  bridge_->RegisterNativeFunction("raw", qor_comp::CefJSBridge::kAnyBrowser,
                                  [](const std::string& parameters, const Report& report) {
                                    EXPECT_EQ(parameters, "{}");
                                    report(false, "not json");
                                  });
  // The two answers may arrive in either order. `done` stores them by index and writes the title
  // only when both are there, so the title has one fixed form and is set once per load.
  server_.AddFile("/echo.html",
                  "<html><head><script>"
                  "var out = [];"
                  "function done(i, error, result) {"
                  "  out[i] = error + ' ' + (typeof result === 'string' ? 'text ' + result : JSON.stringify(result));"
                  "  if (out[0] !== undefined && out[1] !== undefined) document.title = out.join(' | ');"
                  "}"
                  "QorCefWebInstance.call('echo', {big: 5000000000}, function (e, r) { done(0, e, r); });"
                  "QorCefWebInstance.call('raw', function (e, r) { done(1, e, r); });"
                  "</script></head><body></body></html>");
  CreateBrowser(base + "echo.html");
  // A page of an origin that is not allowed gets the same answer as for a missing function, so it
  // cannot learn from the reply that the function exists.
  const std::wstring missing = L"true {\"message\":\"Function does not exist.\"}";
  EXPECT_EQ(ScriptTitle(), missing + L" | " + missing) << "the origin is not allowed";

  // The origin is scheme, host and port without the final slash, which is why the last character
  // is removed.
  bridge_->AllowOrigin(base.substr(0, base.size() - 1));
  handler_->GetBrowser()->Reload();
  std::wstring title;
  // The title of the first load is still in the log and starts with "true". Asking for "false" at
  // the very start picks the answer given after the origin was allowed.
  EXPECT_TRUE(delegate_->WaitFor("title", [](const std::wstring& text) { return text.find(L"false") == 0; }, &title));
  EXPECT_EQ(title, L"false {\"big\":5000000000} | false text not json");
}

// One window.open call, with what the control says about its target and what is expected to
// follow. `loads` is the outcome, which can differ from the control's answer.
struct PopupCase {
  const char* name;
  std::string target;       // relative to the server, or a whole URL
  int answer;               // the control's answer: -1 none given
  bool loads;
};

// Each case opens its target from a page of its own. Whether it was loaded is judged only at the
// end, from the requests the server saw and the addresses the control was told, because a load
// that should not happen cannot be waited for.
TEST_F(HandlerRun, PopupsLoadIntoTheCurrentBrowserOnlyWhenAllowedAndOnlyWebPages) {
  std::string base = server_.HostUrl(0);
  server_.AddFile("/target.html", "<html><head><title>target</title></head><body></body></html>");
  server_.AddFile("/end.html", "<html><head><title>end</title></head><body></body></html>");
  // window.open does not wait for the decision, which may be asked for after the next case's page
  // has begun: the control answers by the target alone, the same whenever it is asked, and the case
  // without an answer comes last (the one before it loads nothing either way).
  const PopupCase cases[] = {
      {"an empty target", "", 1, false},
      {"the control allows it", base + "target.html?allowed", 1, true},
      {"the control refuses it", base + "target.html?refused", 0, false},
      {"a file target", "file:///c:/windows/win.ini", 1, false},
      {"no answer of the control", base + "target.html?unanswered", -1, false},
  };
  std::map<std::wstring, bool> answers;
  for (const PopupCase& test : cases) {
    // The empty target and the file target are entered as allowed, so if they do not load, the
    // handler refused them and not the control. Widening character by character is enough because
    // the targets are plain ASCII.
    if (test.answer >= 0) answers[std::wstring(test.target.begin(), test.target.end())] = test.answer == 1;
  }
  core_->UpdateDecisions([answers](qor_comp::ControlDecisions& decisions) {
    // The map is captured by value: the core may keep this closure longer than the test body keeps
    // its locals, and it may be called from another thread.
    decisions.beforePopup = [answers](const std::wstring& target) {
      auto found = answers.find(target);
      // A target that is not in the map counts as refused. That gives the unanswered case the same
      // result whether it is asked before or after the decision is removed below.
      return found != answers.end() && found->second;
    };
  });
  int serial = 0;
  for (const PopupCase& test : cases) {
    std::string page = "/open" + std::to_string(++serial) + ".html";
    // The title is set after window.open in the same script, so seeing "opened N" proves that the
    // request for the popup has been made.
    server_.AddFile(page, "<html><head><script>window.open('" + test.target + "'); document.title = 'opened " +
                              std::to_string(serial) + "';</script></head><body></body></html>");
    if (test.answer < 0) {
      core_->UpdateDecisions([](qor_comp::ControlDecisions& decisions) { decisions.beforePopup = nullptr; });
    }
    // The first case has no browser to navigate yet. The later ones reuse the same browser, which
    // is the one popups are meant to load into.
    if (serial == 1) {
      CreateBrowser(base + page.substr(1));
    } else {
      // Both parts carry a slash, one at the end and one at the start, so the page's own is
      // dropped.
      handler_->GetBrowser()->GetMainFrame()->LoadURL(base + page.substr(1));
    }
    std::wstring opened = L"opened " + std::to_wstring(serial);
    ASSERT_TRUE(delegate_->WaitFor("title", [&](const std::wstring& text) { return text == opened; }, nullptr))
        << test.name;
    // The title "target" is waited for here so that the next case's page does not replace this
    // load before it has shown.
    if (test.loads) {
      EXPECT_TRUE(delegate_->WaitFor("title", [&](const std::wstring& text) { return text == L"target"; }, nullptr))
          << test.name;
    }
  }
  // Loads run in order: once a later page has loaded, any load a popup had started has shown.
  handler_->GetBrowser()->GetMainFrame()->LoadURL(base + "end.html");
  ASSERT_TRUE(delegate_->WaitFor("title", [](const std::wstring& text) { return text == L"end"; }, nullptr));
  std::vector<test_servers::HttpRequest> requests = server_.Requests();
  std::vector<RecordingDelegate::Entry> entries = delegate_->Entries();
  for (const PopupCase& test : cases) {
    size_t mark = test.target.find('?');
    std::string query = mark == std::string::npos ? std::string() : test.target.substr(mark + 1);
    // The query after the question mark tells the cases apart, since three of them ask for the
    // same file. For example, a request for /target.html with the query "refused" could come only
    // from the refused case.
    bool requested = !query.empty() && std::any_of(requests.begin(), requests.end(),
                                                   [&](const test_servers::HttpRequest& request) {
                                                     return request.path == "/target.html" && request.query == query;
                                                   });
    std::wstring target(test.target.begin(), test.target.end());
    // The file target never reaches the server, so the addresses reported to the control are the
    // second kind of evidence. The empty target matches neither and counts as not loaded.
    bool shown = !target.empty() && std::any_of(entries.begin(), entries.end(),
                                                [&](const RecordingDelegate::Entry& entry) {
                                                  return entry.name == "address" && entry.text == target;
                                                });
    // Either kind of evidence is enough to call the target loaded, so a refused case has to leave
    // no trace in both places.
    EXPECT_EQ(requested || shown, test.loads) << test.name;
  }
}

// Both browsers share the handler's list, and the current browser has to follow it: to the newest
// when one is added, back to the remaining one when that closes, and to none when the list is
// empty.
TEST_F(HandlerRun, TwoBrowsersOnOneHandlerCloseSecondThenFirst) {
  server_.AddFile("/a.html", "<html><head><title>a</title></head><body></body></html>");
  CreateBrowser(server_.HostUrl(0) + "a.html");
  // A reference of its own is needed, because GetBrowser() answers with the second browser as soon
  // as that is created.
  CefRefPtr<CefBrowser> first = handler_->GetBrowser();
  CefWindowInfo info;
  info.SetAsWindowless(nullptr, false);
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, handler_.get(), server_.HostUrl(0) + "a.html", CefBrowserSettings(),
                                            nullptr));
  // The length of the list is what to wait for here; an "after-created" entry from the first
  // browser is already in the log.
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return handler_->GetBrowserList().size() == 2; },
                                                30000));
  CefRefPtr<CefBrowser> second = handler_->GetBrowser();
  EXPECT_FALSE(second->IsSame(first)) << "the newest browser is the current one";
  EXPECT_EQ(qor_comp::CefManager::GetInstance()->openBrowserCount, 2);
  second->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return handler_->GetBrowserList().size() == 1; },
                                                30000));
  // Closing the current browser must not leave the handler without one while another is still
  // open.
  EXPECT_TRUE(handler_->GetBrowser()->IsSame(first));
  first->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return handler_->GetBrowserList().empty(); },
                                                30000));
  // With no current browser left, TearDown skips its own closing step.
  EXPECT_FALSE(handler_->GetBrowser());
  EXPECT_EQ(qor_comp::CefManager::GetInstance()->openBrowserCount, 0);
}

// Page scripts whose answers come back through the title.
struct ScriptCase {
  const char* name;
  std::string script;
  std::wstring title;
};

// The first case covers script dialogs, which have to be answered so that the script continues:
// false for confirm, null for prompt, undefined for alert. The second sends the quota limit, one
// byte more and a negative size through a real page, and collects the replies by index so that
// their order of arrival does not matter.
TEST_F(HandlerRun, DialogsAnswerAsDismissedAndQuotaIsGrantedUpTo20MiB) {
  const ScriptCase cases[] = {
      {"alert, confirm and prompt show nothing",
       "document.title = 'answers ' + confirm('c') + ' ' + prompt('p', 'd') + ' ' + typeof alert('a');",
       L"answers false null undefined"},
      {"quota requests",
       "var answers = [], count = 0;"
       "function done(i, text) { answers[i] = text; if (++count === 3) document.title = answers.join(','); }"
       "[20971520, 20971521, -1].forEach(function (size, i) {"
       "  navigator.webkitPersistentStorage.requestQuota(size,"
       "    function (granted) { done(i, 'granted ' + granted); }, function () { done(i, 'refused'); });"
       "});",
       L"granted 20971520,refused,refused"},
  };
  int dialogsBefore = engine_test::Standin::DefaultUi("js-dialog");
  int serial = 0;
  for (const ScriptCase& test : cases) {
    std::string page = "/script" + std::to_string(++serial) + ".html";
    server_.AddFile(page, "<html><head><script>" + test.script + "</script></head><body></body></html>");
    std::string url = server_.HostUrl(0) + page.substr(1);
    if (serial == 1) {
      CreateBrowser(url);
    } else {
      handler_->GetBrowser()->GetMainFrame()->LoadURL(url);
    }
    std::wstring expected = test.title;
    EXPECT_TRUE(delegate_->WaitFor("title", [&](const std::wstring& text) { return text == expected; }, nullptr))
        << test.name;
  }
  // The right answers alone would not prove this, because an engine dialog that is dismissed could
  // give the page the same values.
  EXPECT_EQ(engine_test::Standin::DefaultUi("js-dialog"), dialogsBefore) << "the engine showed a dialog itself";
}

// The same right click is sent to a browser of this handler and to one of a client that does not
// touch the menu. The second half is the control experiment: it shows that the click does open a
// menu, so the unchanged count in the first half means something.
TEST_F(HandlerRun, TheHandlerEmptiesTheContextMenuWhichAClientWithoutOneGetsShown) {
  server_.AddFile("/menu.html", "<html><head><title>menu</title></head><body></body></html>");
  std::string url = server_.HostUrl(0) + "menu.html";
  CreateBrowser(url);
  // The page has to be loaded before it is clicked. The point (20, 20) lies inside the 200 x 100
  // view.
  ASSERT_TRUE(delegate_->WaitFor("load-end"));
  CefMouseEvent click = {};
  click.x = 20;
  click.y = 20;
  int before = engine_test::Standin::DefaultUi("context-menu");
  // The third argument says whether the button goes up, so this is the press and the next line the
  // release.
  handler_->GetBrowser()->GetHost()->SendMouseClickEvent(click, MBT_RIGHT, false, 1);
  handler_->GetBrowser()->GetHost()->SendMouseClickEvent(click, MBT_RIGHT, true, 1);
  // The closure is empty on purpose. It runs on the engine's UI thread, so returning from here
  // means that the click queued before it has been dealt with and the count can be read.
  engine_test::OnEngineUi([] {});
  EXPECT_EQ(engine_test::Standin::DefaultUi("context-menu"), before) << "a menu without items shows nothing";

  CefRefPtr<engine_test::RecordingClient> other = new engine_test::RecordingClient(100, 100);
  CefWindowInfo info;
  info.SetAsWindowless(nullptr, false);
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, other.get(), url, CefBrowserSettings(), nullptr));
  ASSERT_TRUE(other->WaitFor("after-created"));
  other->browser()->GetHost()->SendMouseClickEvent(click, MBT_RIGHT, true, 1);
  engine_test::OnEngineUi([] {});
  std::wstring labels;
  EXPECT_EQ(engine_test::Standin::DefaultUi("context-menu", &labels), before + 1);
  // The labels are joined by commas, so two commas stand for three items.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), L','), 2) << "three items: " << labels;
  // TearDown closes the browsers of handler_ and knows nothing of this one, so it has to be closed
  // here for the engine to end without live objects.
  other->browser()->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(other->WaitFor("before-close"));
}

// A message as a render process could send it: `fill` writes the arguments, and `handled` is what
// the handler should return for it.
struct MessageCase {
  const char* name;
  const char* message;
  std::function<void(CefRefPtr<CefListValue>)> fill;
  bool handled;
};

// The messages are passed straight to the handler, since the page-side script would not send most
// of these shapes. A well-formed call consists of a name, the parameters as JSON text, an integer
// and the frame id as text; the cases break one part at a time.
TEST_F(HandlerRun, MalformedRendererMessagesAreDropped) {
  using namespace qor_comp::bridge_messages;
  server_.AddFile("/blank.html", "<html><body></body></html>");
  CreateBrowser(server_.HostUrl(0) + "blank.html");
  // 4294967297 is 2^32 + 1, which would become 1 if it were cut to 32 bits, and is the reason the
  // frame id is sent as text. That case uses the unregistered name "nope": handled means that the
  // message was well formed, not that the function exists.
  const MessageCase cases[] = {
      {"a call without arguments", kCallCppFunction, [](CefRefPtr<CefListValue>) {}, false},
      {"a call with a number for its name", kCallCppFunction,
       [](CefRefPtr<CefListValue> list) {
         list->SetInt(0, 1);
         list->SetString(1, "{}");
         list->SetInt(2, 1);
         list->SetString(3, "1");
       },
       false},
      {"a call with a frame id that is no number", kCallCppFunction,
       [](CefRefPtr<CefListValue> list) {
         list->SetString(0, "nope");
         list->SetString(1, "{}");
         list->SetInt(2, 1);
         list->SetString(3, "12x");
       },
       false},
      {"a call from a frame id above 2^32", kCallCppFunction,
       [](CefRefPtr<CefListValue> list) {
         list->SetString(0, "nope");
         list->SetString(1, "{}");
         list->SetInt(2, 1);
         list->SetString(3, "4294967297");
       },
       true},
      {"a result with its arguments swapped", kExecuteCppCallback,
       [](CefRefPtr<CefListValue> list) {
         list->SetInt(0, 1);
         list->SetString(1, "{}");
       },
       false},
      {"a focus report with a text", kFocusedNodeChanged,
       [](CefRefPtr<CefListValue> list) { list->SetString(0, "true"); }, false},
      {"a focus report with an extra argument", kFocusedNodeChanged,
       [](CefRefPtr<CefListValue> list) {
         list->SetBool(0, true);
         list->SetBool(1, true);
       },
       false},
      {"an unknown message", "Unknown", [](CefRefPtr<CefListValue> list) { list->SetBool(0, true); }, false},
      {"a focus report", kFocusedNodeChanged, [](CefRefPtr<CefListValue> list) { list->SetBool(0, true); }, true},
  };
  for (const MessageCase& test : cases) {
    // Taken before every message, because some of the malformed focus reports carry true and would
    // be noticed by the change they make.
    bool editableBefore = handler_->IsFocusedNodeEditable();
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(test.message);
    ASSERT_TRUE(message) << test.name;
    test.fill(message->GetArgumentList());
    EXPECT_EQ(handler_->OnProcessMessageReceived(handler_->GetBrowser(), PID_RENDERER, message), test.handled)
        << test.name;
    if (!test.handled) {
      EXPECT_EQ(handler_->IsFocusedNodeEditable(), editableBefore) << test.name;
    }
  }
  // The well-formed focus report is the last case, so its value is the one that must be in force
  // now.
  EXPECT_TRUE(handler_->IsFocusedNodeEditable());
}

// Covers the page's side of the bridge in three steps: wrong arguments and a repeated name throw
// in the page, a reload frees the name again, and a message from native code reaches the
// registered function.
TEST_F(HandlerRun, PageSideMisuseThrowsAndPageFunctionsRegisterOncePerLoadAndAnswerNativeCalls) {
  // `attempt` turns every outcome into a word in `out`, either ok or the text of the exception, so
  // one failure does not stop the script. The last call is valid, and its callback writes the
  // title, by which time the five attempts have been recorded.
  server_.AddFile("/bridge.html",
                  "<html><head><script>"
                  "var out = [];"
                  "function attempt(name, f) {"
                  "  try { f(); out.push(name + ':ok'); } catch (e) { out.push(name + ':' + (e.message || e)); }"
                  "}"
                  "attempt('noCallback', function () { QorCefWebInstance.call('nope', {a: 1}); });"
                  "attempt('nameOnly', function () { QorCefWebInstance.call('nope'); });"
                  "attempt('numberName', function () { QorCefWebInstance.call(5, function () {}); });"
                  "attempt('register', function () {"
                  "  QorCefWebInstance.register('f', function (p) {"
                  "    document.title = 'called ' + JSON.stringify(p); return {ok: true};"
                  "  });"
                  "});"
                  "attempt('again', function () { QorCefWebInstance.register('f', function () {}); });"
                  "QorCefWebInstance.call('nope', {a: 1}, function (error, result) {"
                  "  document.title = out.join(' ') + ' | ' + error + ' ' + result.message;"
                  "});"
                  "</script></head><body></body></html>");
  const std::wstring expected =
      L"noCallback:Invalid arguments. nameOnly:Invalid arguments. numberName:Invalid arguments. register:ok "
      L"again:Failed to register function. | true Function does not exist.";
  CreateBrowser(server_.HostUrl(0) + "bridge.html");
  EXPECT_EQ(ScriptTitle(), expected);
  // A new load of the same frame may register the name again: the old context's entries went.
  handler_->GetBrowser()->Reload();
  ASSERT_TRUE(delegate_->WaitFor("load-end", [](const std::wstring&) { return true; }, nullptr));
  // The reloaded page produces the very same title, so two entries of it are needed as proof. A
  // second "register:ok" means that the name was free again.
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] {
    std::vector<RecordingDelegate::Entry> entries = delegate_->Entries();
    return std::count_if(entries.begin(), entries.end(), [&](const RecordingDelegate::Entry& entry) {
             return entry.name == "title" && entry.text == expected;
           }) >= 2;
  }, 30000));

  // Native code calls the page's function in the main frame (a negative frame id).
  using namespace qor_comp::bridge_messages;
  CefRefPtr<CefProcessMessage> call = CefProcessMessage::Create(kCallJsFunction);
  CefRefPtr<CefListValue> arguments = call->GetArgumentList();
  // The message carries the function's name first and then its parameters as JSON text.
  arguments->SetString(0, "f");
  arguments->SetString(1, "{\"x\":1}");
  arguments->SetInt(2, 7);
  arguments->SetString(3, FrameIdText(-1));
  ASSERT_TRUE(handler_->GetBrowser()->SendProcessMessage(PID_RENDERER, call));
  // The page prints its argument with JSON.stringify. The result {"x":1} shows that it received an
  // object; a string would have come out quoted and with escapes.
  EXPECT_TRUE(delegate_->WaitFor("title", [](const std::wstring& text) { return text == L"called {\"x\":1}"; },
                                 nullptr));
}

// No delegate has been set, so nobody could take the frame. The handler must notice that before it
// copies the 8 x 8 pixels, leaving zero bytes reserved and no delivery waiting.
TEST(BrowserHandler, APaintWithoutAControlCopiesNothing) {
  CefRefPtr<BrowserHandler> handler = new BrowserHandler();
  std::vector<uint32_t> pixels = Pixels(8, 8, 5);
  handler->OnPaint(nullptr, PET_VIEW, {CefRect(0, 0, 8, 8)}, pixels.data(), 8, 8);
  EXPECT_EQ(handler->PaintBufferBytes(PET_VIEW), 0u);
  EXPECT_EQ(handler->WaitingPaintDeliveries(PET_VIEW), 0);
}

// Uses closures that write to `ran` to show three rules: a removed closure does not run, the
// others run when the browser is already the current one, and a closure added during the run stays
// for a later browser.
TEST_F(HandlerRun, AfterCreateClosuresRunOnceOnThread0AndThoseAddedMeanwhileWaitForTheNextBrowser) {
  // It has no lock because it is touched on thread 0 alone, including the comparison below.
  std::vector<std::string> ran;  // thread 0
  threads_->RunOn(0, [&] {
    handler_->AddAfterCreateTask([&] {
      ran.push_back(OnThread0() && handler_->GetBrowser() ? "first" : "first without a browser");
      // This closure stays with the handler after the test and refers to `ran`. The test therefore
      // creates no second browser on handler_; the other browser below belongs to another client.
      handler_->AddAfterCreateTask([&] { ran.push_back("added meanwhile"); });
    });
    nbase::StdClosure remove = handler_->AddAfterCreateTask([&] { ran.push_back("removed"); });
    remove();
  });
  server_.AddFile("/a.html", "<html><body></body></html>");
  CreateBrowser(server_.HostUrl(0) + "a.html");
  // "after-created" can be seen while the step that reports it is still running. Comparing on
  // thread 0 places the check after that step.
  threads_->RunOn(0, [&] { EXPECT_EQ(ran, std::vector<std::string>({"first"})); });

  // A browser of another client closing is none of this handler's: only the count changes.
  CefRefPtr<engine_test::RecordingClient> other = new engine_test::RecordingClient(50, 50);
  CefWindowInfo info;
  info.SetAsWindowless(nullptr, false);
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, other.get(), server_.HostUrl(0) + "a.html", CefBrowserSettings(),
                                            nullptr));
  ASSERT_TRUE(other->WaitFor("after-created"));
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  threads_->RunOn(0, [&] {
    ++manager->openBrowserCount;  // as the other client's own step would
  });
  // The handler is told directly about a browser that is not in its list. The count goes from 2
  // back to 1, while its own browser has to stay both listed and current.
  handler_->OnBeforeClose(other->browser());
  threads_->RunOn(0, [&] {
    EXPECT_EQ(handler_->GetBrowserList().size(), 1u);
    EXPECT_FALSE(handler_->GetBrowser()->IsSame(other->browser()));
    EXPECT_EQ(manager->openBrowserCount, 1);
  });
  // The real closing is reported to the other client, so it does not reach handler_ a second time.
  other->browser()->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(other->WaitFor("before-close"));
}

// What the control decides for downloads, file inputs and other schemes, and what the engine does
// when it decides nothing.
TEST_F(HandlerRun, DownloadsFileInputsAndOtherSchemesGoAsTheControlDecides) {
  std::string base = server_.HostUrl(0);
  server_.AddFile("/file.bin", "downloaded bytes");
  // The script clicks the download link and the file input as soon as the page loads, so one load
  // brings one download and one file choice. The title "clicked" is replaced when a file has been
  // chosen.
  server_.AddFile("/page.html",
                  "<html><body><a id=\"d\" href=\"/file.bin\" download=\"saved.bin\">d</a>"
                  "<input id=\"f\" type=\"file\" accept=\".txt\"><script>"
                  "var f = document.getElementById('f');"
                  "f.addEventListener('change', function () { document.title = 'chosen ' + f.value; });"
                  "document.getElementById('d').click();"
                  "f.click();"
                  "document.title = 'clicked';"
                  "</script></body></html>");
  testing_support::TempDir downloads;
  std::wstring kept = downloads.Join(L"kept.bin"), dropped = downloads.Join(L"dropped.bin");
  // Guards `offered` and `keep`, which the download decision uses on another thread than the
  // test's own.
  std::mutex lock;
  std::vector<std::wstring> offered;
  bool keep = true;
  std::atomic<int> refusals{0};
  core_->UpdateDecisions([&](qor_comp::ControlDecisions& decisions) {
    decisions.beforeDownload = [&](CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, const CefString& name,
                                   CefRefPtr<CefBeforeDownloadCallback> callback) {
      std::lock_guard<std::mutex> hold(lock);
      offered.push_back(name.ToWString());
      // The false asks CEF to save to the given path without a dialog of its own.
      if (keep) callback->Continue(kept, false);  // else released unanswered: cancelled
    };
    decisions.fileDialog = [](cef_file_dialog_mode_t, const CefString&, const CefString&,
                              const std::vector<CefString>&, int, CefRefPtr<CefFileDialogCallback> callback) {
      // Answers as if the user had picked this file. The return value true says that the control
      // has dealt with the request, so the engine does not open its dialog.
      callback->Continue(0, {CefString(L"C:\\picked.txt")});
      return true;
    };
    decisions.protocolExecution = [&](CefRefPtr<CefBrowser>, const CefString&, bool& allow) {
      // The answer is given through the reference parameter. The counter is raised after it, so a
      // reader that sees 1 knows that the refusal has been set.
      allow = false;
      ++refusals;
    };
  });
  int fileDialogs = engine_test::Standin::DefaultUi("file-dialog");
  int protocols = engine_test::Standin::DefaultUi("protocol");
  CreateBrowser(base + "page.html");
  EXPECT_TRUE(delegate_->WaitFor("title", [](const std::wstring& text) { return text == L"chosen C:\\picked.txt"; },
                                 nullptr));
  // The file is written while the test runs on, so it is read again until its whole content is
  // there and not just until it exists.
  EXPECT_TRUE(testing_support::WaitForCondition(downloads.path(), [&] {
    return testing_support::ReadFileBytes(kept) == "downloaded bytes";
  }, 30000));
  EXPECT_EQ(engine_test::Standin::DefaultUi("file-dialog"), fileDialogs);

  // Nothing decided: the download is cancelled, the engine's own file dialog is recorded and
  // cancelled, and a refused scheme goes nowhere.
  {
    std::lock_guard<std::mutex> hold(lock);
    // Changed under the lock and before the reload, so the second download is sure to see it.
    keep = false;
  }
  // Only the file dialog is taken away. The download decision stays in place and now lets go of
  // its callback without an answer.
  core_->UpdateDecisions([](qor_comp::ControlDecisions& decisions) { decisions.fileDialog = nullptr; });
  handler_->GetBrowser()->Reload();
  // Two offers in total, one for each load of the page.
  ASSERT_TRUE(testing_support::WaitForCondition(downloads.path(), [&] {
    std::lock_guard<std::mutex> hold(lock);
    return offered.size() == 2;
  }, 30000));
  EXPECT_TRUE(testing_support::WaitForCondition(downloads.path(), [&] {
    return engine_test::Standin::DefaultUi("file-dialog") == fileDialogs + 1;
  }, 30000));
  engine_test::OnEngineUi([] {});
  EXPECT_FALSE(testing_support::FileExists(dropped));
  // The name offered comes from the link's download attribute, not from the address, which ends in
  // file.bin.
  EXPECT_EQ(offered, std::vector<std::wstring>({L"saved.bin", L"saved.bin"}));
  std::wstring accept;
  engine_test::Standin::DefaultUi("file-dialog", &accept);
  EXPECT_EQ(accept, L".txt");

  // The engine cannot load this scheme itself, so it asks the control whether the address may be
  // passed on.
  handler_->GetBrowser()->GetMainFrame()->LoadURL("qorapp:thing");
  // The refusal is asked for on an engine thread: the decisions change only once it was given.
  ASSERT_TRUE(testing_support::WaitForCondition(downloads.path(), [&] { return refusals.load() == 1; }, 30000));
  engine_test::OnEngineUi([] {});
  EXPECT_EQ(engine_test::Standin::DefaultUi("protocol"), protocols) << "the control refused it";
  core_->UpdateDecisions([](qor_comp::ControlDecisions& decisions) {
    decisions.protocolExecution = [](CefRefPtr<CefBrowser>, const CefString&, bool& allow) { allow = true; };
  });
  // A different address from the refused one, so the recorded detail below shows which of the two
  // was let through.
  handler_->GetBrowser()->GetMainFrame()->LoadURL("qorapp:other");
  std::wstring last;
  EXPECT_TRUE(testing_support::WaitForCondition(downloads.path(), [&] {
    return engine_test::Standin::DefaultUi("protocol", &last) == protocols + 1;
  }, 30000));
  EXPECT_EQ(last, L"qorapp:other");
}

// The script moves the focus in three ways: into a text field, onto a link, and into the field and
// out again. Only the first leaves the focus on something that takes text.
TEST_F(HandlerRun, TheFocusedNodeReportSaysWhetherItTakesText) {
  const std::pair<std::string, bool> cases[] = {
      {"var i = document.getElementById('i'); i.focus();", true},
      {"document.getElementById('a').focus();", false},
      {"var i = document.getElementById('i'); i.focus(); i.blur();", false},
  };
  int serial = 0;
  for (const auto& test : cases) {
    std::string page = "/focus" + std::to_string(++serial) + ".html";
    // The link needs its href, since an anchor without one cannot take the focus.
    server_.AddFile(page, "<html><body><input id=\"i\" type=\"text\"><a id=\"a\" href=\"#\">a</a><script>" +
                              test.first + "document.title = 'focus " + std::to_string(serial) +
                              "';</script></body></html>");
    std::string url = server_.HostUrl(0) + page.substr(1);
    if (serial == 1) {
      CreateBrowser(url);
    } else {
      handler_->GetBrowser()->GetMainFrame()->LoadURL(url);
    }
    std::wstring done = L"focus " + std::to_wstring(serial);
    ASSERT_TRUE(delegate_->WaitFor("title", [&](const std::wstring& text) { return text == done; }, nullptr));
    bool expected = test.second;
    // The focus report and the title reach the handler by separate ways, so having the title does
    // not mean that the report has arrived. The state is polled for that reason.
    EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [&] {
      return handler_->IsFocusedNodeEditable() == expected;
    }, 30000)) << test.first;
  }
}

// The handler's life-span steps hold it: a handler its owner let go of still counts its browser
// in and out.
TEST_F(HandlerRun, AHandlerReleasedBeforeItsStepsRunStillCountsItsBrowserOut) {
  server_.AddFile("/a.html", "<html><body></body></html>");
  CreateBrowser(server_.HostUrl(0) + "a.html");
  CefRefPtr<CefBrowser> browser = handler_->GetBrowser();
  ASSERT_TRUE(browser);
  // The fixture's reference goes while the browser is still open, so from here on the handler
  // lives only through the references that others hold.
  handler_ = nullptr;
  browser->GetHost()->CloseBrowser(true);
  // Released before the wait, so the test does not hold on to a browser that is closing.
  browser = nullptr;
  // The close step tells the control after it counted the browser out.
  ASSERT_TRUE(delegate_->WaitFor("before-close"));
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  // Read on thread 0, where the count is changed in these tests.
  threads_->RunOn(0, [&] { EXPECT_EQ(manager->openBrowserCount, 0); });
}

// An answer that arrives after its page went (its script context released) is dropped, and the
// render process goes on.
TEST_F(HandlerRun, AnAnswerForAReleasedPageIsDropped) {
  std::string base = server_.HostUrl(0);
  std::mutex lock;
  qor_comp::CefJSBridge::ReportFunction held;
  // The function answers nothing. It puts the report closure aside so that the test can choose the
  // moment, which is after the page has been replaced.
  bridge_->RegisterNativeFunction("hold", qor_comp::CefJSBridge::kAnyBrowser,
                                  [&](const std::string&, const qor_comp::CefJSBridge::ReportFunction& report) {
                                    std::lock_guard<std::mutex> hold(lock);
                                    held = report;
                                  });
  // Without this the call would be answered as unknown and `held` would stay empty.
  bridge_->AllowOrigin(base.substr(0, base.size() - 1));
  server_.AddFile("/first.html",
                  "<html><head><script>"
                  "QorCefWebInstance.call('hold', function () { document.title = 'answered'; });"
                  "</script></head><body></body></html>");
  server_.AddFile("/second.html", "<html><head><title>second</title></head><body></body></html>");
  CreateBrowser(base + "first.html");
  // The page must not be left before its call has arrived, or there would be no late answer to
  // send.
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] {
    std::lock_guard<std::mutex> hold(lock);
    return static_cast<bool>(held);
  }, 30000));
  handler_->GetBrowser()->GetMainFrame()->LoadURL(base + "second.html");
  ASSERT_TRUE(delegate_->WaitFor("title", [](const std::wstring& text) { return text == L"second"; }, nullptr));
  // By now the second page has shown its title, so the callback this answer is meant for belongs
  // to a page that has gone.
  held(false, "{}");
  // The reload makes the render process work once more after the late answer. A second title
  // "second" shows that it still does.
  handler_->GetBrowser()->Reload();
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] {
    std::vector<RecordingDelegate::Entry> entries = delegate_->Entries();
    return std::count_if(entries.begin(), entries.end(), [](const RecordingDelegate::Entry& entry) {
             return entry.name == "title" && entry.text == L"second";
           }) >= 2;
  }, 30000));
  for (const RecordingDelegate::Entry& entry : delegate_->Entries()) EXPECT_NE(entry.text, L"answered");
  // One renderer is alive, so the late answer did not end the process that runs the page.
  EXPECT_EQ(engine_test::Standin::LiveRenderers(), 1);
}

// The view rectangle set from any thread is stored on the engine's UI thread; geometry answers
// start at the control's origin inside its host window.
TEST_F(HandlerRun, ViewRectAndScreenPointsFollowTheControlsPlaceInItsWindow) {
  HWND host = testing_support::CreatePlainWindow(L"HandlerHost", DefWindowProcW, 0, 400);
  ASSERT_TRUE(host);
  // The window is moved off the screen's corner, so window coordinates and screen coordinates
  // differ and a missing conversion would show.
  SetWindowPos(host, nullptr, 100, 50, 400, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  handler_->SetHostWindow(host);
  // Left 30, top 40, right 230 and bottom 140 give a control of 200 x 100 whose origin lies at
  // (30, 40) in the window.
  handler_->SetViewRect({30, 40, 230, 140});
  // Waits until the engine's UI thread has stored the rectangle; asking for it earlier could still
  // give the one from SetUp.
  engine_test::OnEngineUi([] {});
  CefRect view;
  ASSERT_TRUE(handler_->GetViewRect(nullptr, view));
  // The page's view starts at (0, 0). The control's place in the window counts for screen points,
  // not for the view.
  EXPECT_TRUE(view == CefRect(0, 0, 200, 100));
  int x = 0, y = 0;
  ASSERT_TRUE(handler_->GetScreenPoint(nullptr, 5, 6, x, y));
  // The control's origin plus the point asked for: 30 + 5 = 35 and 40 + 6 = 46, in the window's
  // client area.
  POINT expected = {35, 46};
  ClientToScreen(host, &expected);
  EXPECT_EQ(x, expected.x);
  EXPECT_EQ(y, expected.y);
  // The handler forgets the window before it is destroyed, so it is not left with a dead handle.
  handler_->SetHostWindow(nullptr);
  DestroyWindow(host);
  EXPECT_FALSE(handler_->GetScreenPoint(nullptr, 5, 6, x, y)) << "no host window";
}

TEST_F(HandlerRun, APagesCursorBecomesTheHostWindowsCursor) {
  HWND host = testing_support::CreatePlainWindow(L"HandlerCursorHost", DefWindowProcW, 0, 300);
  ASSERT_TRUE(host);
  handler_->SetHostWindow(host);
  server_.AddFile("/hand.html", "<html><body style=\"cursor:pointer\"></body></html>");
  CreateBrowser(server_.HostUrl(0) + "hand.html");
  // The cursor is reported before the load ends.
  ASSERT_TRUE(delegate_->WaitFor("load-end"));
  // The cursor is read from the window's class, because that is where Windows takes it from when
  // the pointer moves over the window.
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(host, GCLP_HCURSOR)), LoadCursorW(nullptr, IDC_HAND));
  // The browser is closed before its host window goes, so no later cursor report can be applied to
  // a destroyed window. TearDown then finds no browser to close.
  handler_->CloseAllBrowser();
  EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [this] { return handler_->GetBrowserList().empty(); },
                                                30000));
  handler_->SetHostWindow(nullptr);
  DestroyWindow(host);
}

}  // namespace
