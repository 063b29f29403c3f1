// The off-screen browser control in a real layered window with two of them: pages painted into
// the window's surface, window input as the events the page sees, the control's states, and
// its teardown while the engine is still busy with it.
#include "browser/control/cef_control.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browser/cef_manager.h"
#include "browser/control/cef_native_control.h"
#include "browser/control/offscreen_bitmap.h"
#include "browser/engine_test_kit.h"
#include "servers/update_service_server.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "ui/core/box/box.h"
#include "window_test_kit.h"

namespace {

using qor_comp::CefControl;

constexpr int kLeft = 60;
constexpr int kTop = 50;
// The two controls' places in the window.
constexpr RECT kFirst = {10, 10, 210, 110};
// Both controls are 200 by 100, with a strip from x = 210 to 240 that belongs to neither. A window
// point becomes a point of this control's page by taking away (240, 10), so (260, 40) is (20, 30).
constexpr RECT kSecond = {240, 10, 440, 110};

// Every input event the page hears goes into its title, joined by "|".
const char kInputPage[] =
    "<html><head><script>"
    "var log = [];"
    "function rec(e) {"
    "  var t = e.type, s = t + ' ' + e.clientX + ',' + e.clientY + ' b' + e.button + ' d' + e.detail;"
    "  if (t == 'wheel') s = t + ' ' + e.deltaX + ',' + e.deltaY;"
    "  if (t.indexOf('key') == 0) s = t + ' ' + e.keyCode + '/' + e.charCode;"
    "  if (t == 'mouseout' || t == 'focusin' || t == 'focusout') s = t;"
    "  log.push(s); document.title = log.join('|');"
    "}"
    "var types = ['mousedown', 'mouseup', 'click', 'dblclick', 'mousemove', 'mouseout', 'wheel',"
    "             'keydown', 'keypress', 'keyup', 'focusin', 'focusout'];"
    "for (var i = 0; i < types.length; ++i) document.addEventListener(types[i], rec);"
    "document.title = 'ready';"
    "</script></head><body style=\"background: #0000ff\"></body></html>";

// A select reaching past the view's left edge; the choice goes into the title.
const char kSelectPage[] =
    "<html><head><script>"
    "document.addEventListener('change', function (e) { document.title = 'chose ' + e.target.value; });"
    "document.title = 'ready';"
    "</script></head><body style=\"background: #0000ff\">"
    "<select style=\"position: absolute; left: -30px; top: 20px; width: 120px; height: 20px\">"
    "<option value=\"a\">Alpha</option><option value=\"b\">Beta</option><option value=\"c\">Gamma</option>"
    "</select></body></html>";

// The title is what the tests wait for; it tells that the page has been read, not that its colour
// is in the window yet, so pixels are polled separately.
std::string ColourPage(const char* colour) {
  return std::string("<html><head><title>painted</title></head><body style=\"background: ") + colour +
         "\"></body></html>";
}

// Packs client coordinates, as the button and move messages carry them; the wheel message needs
// screen coordinates instead.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// What thread 0 saw of one control's page.
struct PageRecord {
  // The callbacks write on thread 0 while the test's own thread reads, so both go through this
  // lock.
  std::mutex lock;
  std::vector<std::wstring> titles;
  int loadEnds = 0;

  // Returns a copy made under the lock, and an empty string as long as no title has come.
  std::wstring LastTitle() {
    std::lock_guard<std::mutex> hold(lock);
    return titles.empty() ? std::wstring() : titles.back();
  }
};

class CefControlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_test::StartEngine(data_.Join(L"cef_temp\\")));
    threads_.reset(new AppThreads);
    server_.AddFile("/input.html", kInputPage);
    server_.AddFile("/select.html", kSelectPage);
    server_.AddFile("/green.html", ColourPage("#00ff00"));
    server_.AddFile("/red.html", ColourPage("#ff0000"));
  }

  // The order matters: the window goes on the thread that made it, and thread 0 must then keep
  // running until the count of open browsers is 0, because the closes are worked off there. Only
  // after that may the threads end, and the engine last. A test that has already dropped its
  // window leaves nothing to destroy here.
  void TearDown() override {
    threads_->RunOn(0, [this] {
      if (window_) window_->Destroy();
      window_.reset();
    });
    EXPECT_TRUE(WaitOnUi([] { return qor_comp::CefManager::GetInstance()->openBrowserCount == 0; }));
    threads_.reset();
    engine_test::StopEngine();
    EXPECT_EQ(engine_test::Standin::LiveObjects(), 0);
  }

  // Opens the window with two off-screen controls (as the main window makes them) and loads a
  // page into each.
  void Open(const std::string& first, const std::string& second) {
    // Window and controls belong to thread 0, so all of them are made there; the title waits
    // further down stay outside, so that the thread is free to handle the pages.
    threads_->RunOn(0, [&] {
      auto* root = new ui::Box();
      first_ = MakeControl(root, kFirst, &firstPage_);
      second_ = MakeControl(root, kSecond, &secondPage_);
      window_.reset(new window_test::TestWindow());
      // 460 by 130 holds the second control's right edge at 440 and the bottom edges at 110, with
      // 20 pixels to spare on both sides.
      const RECT rect = {kLeft, kTop, kLeft + 460, kTop + 130};
      ASSERT_TRUE(window_->Open(root, rect, true));
      hwnd_ = window_->GetHWND();
      // The addresses are given right after the window opens, without waiting for a browser; the
      // controls must keep them until there is one.
      first_->LoadURL(server_.HostUrl(0) + first);
      second_->LoadURL(server_.HostUrl(0) + second);
    });
    // The script pages end on the title "ready" and the colour pages on "painted", so either one
    // means that the page is there.
    ASSERT_TRUE(WaitForTitle(&firstPage_, [](const std::wstring& t) { return t == L"ready" || t == L"painted"; }));
    ASSERT_TRUE(WaitForTitle(&secondPage_, [](const std::wstring& t) { return t == L"ready" || t == L"painted"; }));
  }

  CefControl* MakeControl(ui::Box* root, const RECT& place, PageRecord* record) {
    auto* control = new CefControl();
    control->SetTransparent(true);
    // At this alpha an opaque 0xFF00FF00 reaches the surface as 0xFE00FE00, premultiplied, which
    // is why the pixel checks look for FE and not FF.
    control->SetAlpha(254);
    control->SetFixedWidth(place.right - place.left, false, false);
    control->SetFixedHeight(place.bottom - place.top, false);
    // The box lays its children over one another, so the left and top margins alone set each
    // control's place, and the two do not push each other aside.
    control->SetMargin(RECT{place.left, place.top, 0, 0}, false);
    // The callback keeps a pointer to the record. The records are members of the fixture and the
    // window is destroyed in TearDown, so they outlive the controls that write to them.
    control->AttachTitleChange([record](const std::wstring& title) {
      std::lock_guard<std::mutex> hold(record->lock);
      record->titles.push_back(title);
    });
    control->AttachLoadEnd([record](int) {
      std::lock_guard<std::mutex> hold(record->lock);
      record->loadEnds++;
    });
    // From here on the box owns the control. The returned pointer is borrowed and ends with the
    // box or with its removal from it.
    root->Add(control);
    return control;
  }

  // The condition runs on thread 0, so it may read controls and the manager directly; WaitForTitle
  // polls on the calling thread and needs the record's lock instead.
  bool WaitOnUi(const std::function<bool()>& condition) { return threads_->WaitOn(0, data_.path(), condition, 30000); }

  bool WaitForTitle(PageRecord* record, const std::function<bool(const std::wstring&)>& accept) {
    return testing_support::WaitForCondition(data_.path(), [&] { return accept(record->LastTitle()); }, 30000);
  }

  // Waits until the page's log ends with `expected` after the entries it had before.
  bool PageLogEndsWith(PageRecord* record, const std::wstring& before, const std::wstring& expected) {
    // "ready" is the page's starting title and no entry, and the first event replaces it. With a
    // log of "mouseout" and an expected "wheel 0,120", the wanted title is "mouseout|wheel 0,120".
    std::wstring want = (before == L"ready" ? std::wstring() : before + L"|") + expected;
    // The whole title must be equal, so an unexpected event between or in front of the expected
    // ones fails too. This works only if the caller read its earlier log before sending anything.
    bool ok = WaitForTitle(record, [&](const std::wstring& title) { return title == want; });
    if (!ok) {
      const std::wstring last = record->LastTitle();
      ADD_FAILURE() << "page log: " << std::string(last.begin(), last.end());
    }
    return ok;
  }

  // SendMessageW returns once thread 0 has handled the message, so a row of calls arrives in
  // order. The page hears of it later, which is why the log is waited for.
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) { return SendMessageW(hwnd_, message, wparam, lparam); }

  // The surface pixel at a window point, premultiplied ARGB.
  uint32_t SurfacePixel(int x, int y) {
    // The result stays 0, the same as an empty pixel, when there are no bits or the point is past
    // the right or lower edge.
    uint32_t pixel = 0;
    threads_->RunOn(0, [&] {
      ui::IRenderContext* surface = window_->GetRenderContext();
      // GDI may still hold drawing back in a batch; reading the bits without this flush could show
      // an older picture.
      GdiFlush();
      const uint32_t* bits = reinterpret_cast<const uint32_t*>(surface->GetBits());
      if (bits && x < surface->GetWidth() && y < surface->GetHeight()) pixel = bits[y * surface->GetWidth() + x];
    });
    return pixel;
  }

  testing_support::TempDir data_;
  test_servers::UpdateServiceServer server_;
  std::unique_ptr<AppThreads> threads_;
  std::unique_ptr<window_test::TestWindow> window_;
  HWND hwnd_ = nullptr;
  CefControl* first_ = nullptr;
  CefControl* second_ = nullptr;
  PageRecord firstPage_;
  PageRecord secondPage_;
};

// Compares the four channels one by one, since a difference of the whole numbers would be ruled by
// the highest byte. With a tolerance of 3, 0xFF00FF00 is near 0xFE00FE00, and 0xFE0000FE is not.
bool Near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (a - e > tolerance || e - a > tolerance) return false;
  }
  return true;
}

TEST_F(CefControlTest, EachPageIsPaintedIntoItsControlsPlaceOfTheWindowSurface) {
  Open("green.html", "red.html");
  // The centres are (110, 60) and (340, 60) in the window. A control that painted at the window's
  // origin, and not at its own place, would miss the second one.
  const int centreY = (kFirst.top + kFirst.bottom) / 2;
  // Blended at the control's alpha of 254.
  ASSERT_TRUE(testing_support::WaitForCondition(
      data_.path(), [&] { return Near(SurfacePixel((kFirst.left + kFirst.right) / 2, centreY), 0xFE00FE00, 3); },
      30000))
      << std::hex << SurfacePixel((kFirst.left + kFirst.right) / 2, centreY);
  EXPECT_TRUE(testing_support::WaitForCondition(
      data_.path(), [&] { return Near(SurfacePixel((kSecond.left + kSecond.right) / 2, centreY), 0xFEFE0000, 3); },
      30000))
      << std::hex << SurfacePixel((kSecond.left + kSecond.right) / 2, centreY);
  // Between the controls the window's own (empty) background stays.
  EXPECT_EQ(SurfacePixel(225, centreY) >> 24, 0u);
  // The view bitmap belongs to the control and changes on thread 0, so its size is read there. It
  // must be the control's 200 by 100, not the window's size.
  threads_->RunOn(0, [&] {
    EXPECT_EQ(first_->viewBitmap().width(), kFirst.right - kFirst.left);
    EXPECT_EQ(first_->viewBitmap().height(), kFirst.bottom - kFirst.top);
  });
}

// A popup (an open drop-down list) goes over the view, cut at the control's edges: one reaching
// past the left and top edges shows from its source's matching offset, one reaching past the
// right and bottom edges paints nothing beyond them; hidden, it is painted no more.
TEST_F(CefControlTest, APopupIsPaintedOverTheViewAndCutAtTheControlsEdges) {
  Open("green.html", "red.html");
  const POINT origin = {kFirst.left, kFirst.top};
  // Takes points of the first control and adds its place in the window, so that the table below
  // can speak in the same coordinates as the popup's rectangle.
  auto at = [&](int x, int y) { return SurfacePixel(origin.x + x, origin.y + y); };
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return Near(at(100, 50), 0xFE00FE00, 3); }, 30000));
  // 60 x 40: the first 20 columns and 10 rows red (the part cut off when it starts at (-20, -10)),
  // the rest blue.
  std::vector<uint32_t> popup(60 * 40);
  // Red marks the part that must be cut off, so a popup drawn from its own corner, without the
  // offset, would show red where the checks expect blue.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) popup[y * 60 + x] = x < 20 || y < 10 ? 0xFFFF0000 : 0xFF0000FF;
  }
  struct Case {
    CefRect place;
    POINT blue;    // control points the popup's blue part covers
    POINT green;   // and where the view shows
    POINT outside; // window points past the control, which stay empty
  } cases[] = {
      {CefRect(-20, -10, 60, 40), {0, 0}, {45, 35}, {0, 0}},
      {CefRect(170, 70, 60, 40), {195, 95}, {165, 65}, {kFirst.right + 5, kFirst.bottom + 5}},
  };
  // At (-20, -10) the popup's pixel (20, 10), its first blue one, falls on the control's corner,
  // and it ends at (40, 30), short of the green point (45, 35). At (170, 70) it would run to (230,
  // 110); uncut, it would colour window point (215, 115), which must stay empty.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.place.x);
    threads_->RunOn(0, [&] {
      // The control's handlers are called directly on thread 0, size before pixels, with the
      // browser it already has. The pixel buffer has to last only for the call, and the test keeps
      // it longer.
      CefRefPtr<CefBrowser> browser = first_->GetBrowser();
      first_->OnPopupSize(browser, test.place);
      first_->OnPaint(browser, PET_POPUP, {}, popup.data(), 60, 40);
    });
    EXPECT_TRUE(testing_support::WaitForCondition(
        data_.path(), [&] { return Near(at(test.blue.x, test.blue.y), 0xFE0000FE, 3); }, 30000))
        << std::hex << at(test.blue.x, test.blue.y);
    EXPECT_TRUE(Near(at(test.green.x, test.green.y), 0xFE00FE00, 3)) << std::hex << at(test.green.x, test.green.y);
    // An x of 0 in the table stands for no outside point to check, as in the first case, where the
    // popup passes the edges on the other side.
    if (test.outside.x) {
      EXPECT_EQ(SurfacePixel(test.outside.x, test.outside.y) >> 24, 0u);
    }
    // Only the popup is hidden, with no new frame of the view, so the green that returns must come
    // from the view's own kept picture.
    threads_->RunOn(0, [&] { first_->OnPopupShow(first_->GetBrowser(), false); });
    EXPECT_TRUE(testing_support::WaitForCondition(
        data_.path(), [&] { return Near(at(test.blue.x, test.blue.y), 0xFE00FE00, 3); }, 30000))
        << "a hidden popup is painted no more";
  }
  // A popup painted before the view has a surface is dropped.
  threads_->RunOn(0, [&] {
    CefControl fresh;
    fresh.OnPopupSize(nullptr, CefRect(0, 0, 60, 40));
    fresh.OnPaint(nullptr, PET_POPUP, {}, popup.data(), 60, 40);
    EXPECT_FALSE(fresh.popupBitmap().valid());
    // The place is kept even though the pixels were dropped, so the two handlers do not depend on
    // each other.
    EXPECT_EQ(fresh.popupRect().width, 60);
  });
}

// A click on a select opens its list as the engine's popup, which the control paints over the
// view from the control's left edge although the list starts left of it; a click on the list
// chooses, and the list goes.
TEST_F(CefControlTest, ASelectsListIsTheEnginesPopupPaintedByTheControl) {
  Open("select.html", "input.html");
  auto at = [&](int x, int y) { return SurfacePixel(kFirst.left + x, kFirst.top + y); };
  // The click has to wait for the first painted frame; point (150, 60) is clear of the select,
  // which ends at x = 90.
  ASSERT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return Near(at(150, 60), 0xFE0000FE, 3); }, 30000));
  // The select covers x from -30 to 90 and y from 20 to 40 in the view, so (20, 30) lies in its
  // visible part.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kFirst.left + 20, kFirst.top + 30));
  Send(WM_LBUTTONUP, 0, At(kFirst.left + 20, kFirst.top + 30));
  CefRect place;
  // Place and pixels come in separate calls, so both must be there. The rectangle is copied on
  // thread 0 within the condition and then checked here without touching the control.
  ASSERT_TRUE(WaitOnUi([&] { return (place = first_->popupRect()).width > 0 && first_->popupBitmap().valid(); }));
  EXPECT_EQ(place.x, -30) << "from the select's left edge, past the view's";
  EXPECT_EQ(place.y, 40) << "below the select";
  EXPECT_EQ(place.width, 120);
  // The list starts where the select ends, 20 + 20 = 40, and three rows of 20 pixels make the 60.
  EXPECT_EQ(place.height, 60) << "three options";
  // The rows: the shown option marked blue (first row), the others white.
  EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return Near(at(60, 75), 0xFEFEFEFE, 3); }, 30000))
      << std::hex << at(60, 75);
  // The list starts at -30 and is 120 wide, so it ends at x = 90; (95, 75) is beside it and shows
  // the page.
  EXPECT_TRUE(Near(at(95, 75), 0xFE0000FE, 3)) << "the list ends 90 pixels into the view";

  // (70 - 40) / 20 = 1.5, which is inside the second row, Beta with the value b. The click lands
  // there only if the control passes on the list's place as well as the view's.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(kFirst.left + 10, kFirst.top + 70));
  Send(WM_LBUTTONUP, 0, At(kFirst.left + 10, kFirst.top + 70));
  EXPECT_TRUE(WaitForTitle(&firstPage_, [](const std::wstring& title) { return title == L"chose b"; }));
  // The list's end shows as a width of 0; the pixel check that follows proves that the window was
  // repainted too.
  EXPECT_TRUE(WaitOnUi([&] { return first_->popupRect().width == 0; })) << "the list went";
  EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [&] { return Near(at(60, 75), 0xFE0000FE, 3); }, 30000))
      << "the view shows again where the list was";
}

struct InputCase {
  const char* name;
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
  bool shift;
  std::wstring recorded;  // what the page's log gains
};

TEST_F(CefControlTest, WindowMessagesReachThePageAsItsEvents) {
  Open("green.html", "input.html");
  // The wheel message carries screen coordinates where the other mouse messages carry client ones.
  // Client point (300, 60) is (60, 50) in the second control.
  POINT screen = {300, 60};
  ClientToScreen(hwnd_, &screen);
  const LPARAM wheelAt = MAKELPARAM(screen.x, screen.y);
  // The cases run in this order on one page and build on each other: the first press gives the
  // control the focus, so the later ones expect no further focusin.
  const InputCase cases[] = {
      {"a right press (which gives the focus) and release in a control away from the origin",
       {{WM_RBUTTONDOWN, MK_RBUTTON, At(260, 40)}, {WM_RBUTTONUP, 0, At(260, 40)}},
       false,
       L"focusin|mousedown 20,30 b2 d1|mouseup 20,30 b2 d1"},
      {"a right double-click", {{WM_RBUTTONDBLCLK, MK_RBUTTON, At(270, 50)}}, false,
       L"mousedown 30,40 b2 d2|dblclick 30,40 b2 d2"},
      {"a middle double-click", {{WM_MBUTTONDBLCLK, MK_MBUTTON, At(270, 50)}}, false,
       L"mousedown 30,40 b1 d2|dblclick 30,40 b1 d2"},
      {"the wheel", {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), wheelAt}}, false, L"wheel 0,120"},
      {"the wheel with Shift", {{WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -120), wheelAt}}, true, L"wheel -120,0"},
      {"a left click, then a key to the focused control",
       {{WM_LBUTTONDOWN, MK_LBUTTON, At(250, 20)}, {WM_LBUTTONUP, 0, At(250, 20)}, {WM_CHAR, 'A', 1}},
       false,
       L"mousedown 10,10 b0 d1|mouseup 10,10 b0 d1|click 10,10 b0 d1|keypress 0/65"},
      {"the mouse leaving the window", {{WM_MOUSEMOVE, 0, At(300, 60)}, {WM_MOUSEMOVE, 0, -1}}, false,
       L"mousemove 60,50 b0 d0|mouseout"},
      {"a wheel outside the control", {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x - 100, screen.y)}},
       false, L""},
  };
  for (const InputCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Read afresh in each round, since the page's log keeps growing and the comparison takes in
    // the entries so far.
    const std::wstring before = secondPage_.LastTitle();
    threads_->RunOn(0, [&] {
      // Keyboard state belongs to a thread, so it has to be set on thread 0, which handles the
      // messages. The high bit, 0x80, means that the key is down.
      BYTE keys[256] = {};
      GetKeyboardState(keys);
      keys[VK_SHIFT] = test.shift ? 0x80 : 0;
      SetKeyboardState(keys);
    });
    for (const auto& message : test.messages) Send(std::get<0>(message), std::get<1>(message), std::get<2>(message));
    if (test.recorded.empty()) {
      // A marker shows that nothing came before it.
      Send(WM_RBUTTONDOWN, MK_RBUTTON, At(260, 40));
      // The marker comes without a focusin, because the control has had the focus since the first
      // case. An entry from the wheel would stand before it and make the titles differ.
      PageLogEndsWith(&secondPage_, before, L"mousedown 20,30 b2 d1");
    } else {
      PageLogEndsWith(&secondPage_, before, test.recorded);
    }
  }
  // Shift is released again, so that no later step on this thread finds it held.
  threads_->RunOn(0, [&] {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  });
}

TEST_F(CefControlTest, MovesWhileTheWindowHoldsTheCaptureReachThePageAlsoOutsideTheControl) {
  Open("green.html", "input.html");
  const std::wstring before = secondPage_.LastTitle();
  // A window can take the capture only on the thread that owns it, hence the detour through thread
  // 0.
  threads_->RunOn(0, [&] { SetCapture(hwnd_); });
  // Window point (200, 50) is (-40, 40) from the second control's corner: outside it, over the
  // first control. The page must get the negative x as it is, not clipped to 0.
  Send(WM_MOUSEMOVE, 0, At(200, 50));
  threads_->RunOn(0, [&] { ReleaseCapture(); });
  // Without the capture a move outside the control only ends the hover.
  Send(WM_MOUSEMOVE, 0, At(200, 60));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(260, 40));
  // One title proves both halves: the captured move is there with its coordinates, while the later
  // one at (200, 60) left only a mouseout. The press at the end shows that nothing else came.
  PageLogEndsWith(&secondPage_, before, L"mousemove -40,40 b0 d0|mouseout|focusin|mousedown 20,30 b2 d1");
}

TEST_F(CefControlTest, AHiddenOrDisabledControlForwardsNothing) {
  Open("green.html", "input.html");
  const std::wstring before = secondPage_.LastTitle();
  // The first round disables the control and the second hides it; both states are put back after
  // each round, so the two are tested apart.
  for (bool hide : {false, true}) {
    threads_->RunOn(0, [&] {
      if (hide) second_->SetVisible(false); else second_->SetEnabled(false);
    });
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(260, 40));
    Send(WM_LBUTTONUP, 0, At(260, 40));
    Send(WM_MOUSEMOVE, 0, At(260, 40));
    threads_->RunOn(0, [&] {
      second_->SetVisible(true);
      second_->SetEnabled(true);
    });
  }
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(260, 40));
  // Nothing from the two rounds may stand before the marker, and its focusin shows that the
  // earlier left presses did not give the control the focus either.
  PageLogEndsWith(&secondPage_, before, L"focusin|mousedown 20,30 b2 d1");
}

TEST_F(CefControlTest, DevToolsAttachedBeforeTheBrowsersExistOpenOnceBothDo) {
  // Everything up to the first checks happens in one piece on thread 0, so the loop cannot take in
  // a new browser in between, and "no browser yet" holds each time the test runs.
  threads_->RunOn(0, [&] {
    auto* root = new ui::Box();
    first_ = MakeControl(root, kFirst, &firstPage_);
    second_ = MakeControl(root, kSecond, &secondPage_);
    // The callback refers to this local, so it is taken off again before the block ends; the
    // attaching itself happens later, when the variable is gone.
    bool shown = false;
    first_->AttachDevToolsVisibleChange([&shown](bool visible) { shown = visible; });
    window_.reset(new window_test::TestWindow());
    const RECT rect = {kLeft, kTop, kLeft + 460, kTop + 130};
    ASSERT_TRUE(window_->Open(root, rect, true));
    hwnd_ = window_->GetHWND();
    // True here means that the request was taken: the tools are not attached yet, as the next line
    // checks, and the wait after this block sees them open with no second call.
    EXPECT_TRUE(first_->AttachDevTools(second_));
    EXPECT_FALSE(first_->IsDevToolsAttached()) << "no browser yet";
    EXPECT_TRUE(first_->AttachDevTools(new ui::Control())) << "another kind of control is ignored";
    first_->AttachDevToolsVisibleChange(nullptr);
  });
  // No page was loaded in either control, so the attaching must follow from the browsers' creation
  // alone.
  EXPECT_TRUE(WaitOnUi([&] { return first_->IsDevToolsAttached(); }));
  threads_->RunOn(0, [&] {
    first_->CloseDevTools();
    EXPECT_FALSE(first_->IsDevToolsAttached());
  });
}

// Attaching and closing the developer tools each tell the window once; closing what is not open,
// or attaching twice, changes nothing.
TEST_F(CefControlTest, TheDevToolsStateChangesOnceEachWay) {
  Open("green.html", "red.html");
  std::vector<bool> told;
  threads_->RunOn(0, [&] {
    first_->AttachDevToolsVisibleChange([&told](bool visible) { told.push_back(visible); });
    // Nothing is open yet, so this close must not tell the window anything; a report from it would
    // stand as a false in front of the list compared at the end.
    first_->CloseDevTools();
    EXPECT_TRUE(first_->AttachDevTools(second_));
    EXPECT_TRUE(first_->IsDevToolsAttached());
    // A second attach to the same view also returns true but must not report again.
    EXPECT_TRUE(first_->AttachDevTools(second_));
  });
  // The inspector shows in the view control, naming the inspected page.
  const std::string inspected = server_.HostUrl(0) + "green.html";
  EXPECT_TRUE(WaitForTitle(&secondPage_, [&](const std::wstring& title) {
    return title == L"DevTools - " + std::wstring(inspected.begin(), inspected.end());
  }));
  threads_->RunOn(0, [&] {
    first_->CloseDevTools();
    EXPECT_FALSE(first_->IsDevToolsAttached());
    first_->CloseDevTools();
    // The callback refers to a local of this test, while the control lives on until TearDown.
    first_->AttachDevToolsVisibleChange(nullptr);
  });
  // Five calls, two reports: the first attach and the first close after it.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(CefControlTest, ControlsDestroyedWhileTheEngineIsBusyHearNothingMoreAndTheirBrowsersClose) {
  // A creation, a paint and a decision still under way when the controls go.
  const char* const delayed[] = {"after-created", "paint", "before-browse"};
  // Each callback is slowed down in the engine, so that the control is removed while that callback
  // is still to come or under way.
  for (const char* callback : delayed) {
    SCOPED_TRACE(callback);
    engine_test::Standin::SetCallbackDelay(callback, 300);
    threads_->RunOn(0, [&] {
      auto* root = new ui::Box();
      first_ = MakeControl(root, kFirst, &firstPage_);
      second_ = MakeControl(root, kSecond, &secondPage_);
      // Answered on an engine thread, possibly after the control has gone: it holds nothing.
      first_->AttachBeforeBrowse(
          [](CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, bool) { return false; });
      window_.reset(new window_test::TestWindow());
      const RECT rect = {kLeft, kTop, kLeft + 460, kTop + 130};
      ASSERT_TRUE(window_->Open(root, rect, true));
      first_->LoadURL(server_.HostUrl(0) + "green.html");
    });
    // A late after-created must find the control already gone, so there the test goes on without a
    // browser. For the other two a browser has to exist first, or the removal would come too early
    // to meet the slowed callback.
    if (std::string(callback) != "after-created") {
      ASSERT_TRUE(WaitOnUi([&] { return first_->GetBrowser() != nullptr; }));
    }
    // A weak pointer does not keep the flag alive, so it expires when the control and its other
    // holders have let go; that tells of the end without touching the control.
    std::weak_ptr<nbase::WeakFlag> alive;
    threads_->RunOn(0, [&] {
      // Removing the filter is the way to ask whether it is listed. It is added again at once, so
      // that the control's own teardown has something to take out.
      EXPECT_TRUE(window_->RemoveMessageFilter(first_)) << "the control's filter is listed";
      window_->AddMessageFilter(first_);
      alive = first_->CefControlBase::GetOrCreateWeakFlag();
      // The box owns the control, so taking it out starts its end. The wait that follows allows
      // for a destruction that comes later than this call.
      first_->GetParent()->Remove(first_);
    });
    ASSERT_TRUE(WaitOnUi([&] { return alive.expired(); }));
    // Only the address is compared: the control is gone.
    threads_->RunOn(0, [&] { EXPECT_FALSE(window_->RemoveMessageFilter(first_)) << "the filter went with it"; });
    // The delay is set for the whole engine, not for one browser, and would otherwise slow down
    // the next round and the tests after it.
    engine_test::Standin::SetCallbackDelay(callback, 0);
    threads_->RunOn(0, [&] {
      window_->Destroy();
      window_.reset();
    });
    // This is the engine's own count; the one after it is the manager's. Both must come to 0, or a
    // browser was closed without being counted off, or counted off while still open.
    EXPECT_TRUE(testing_support::WaitForCondition(
        data_.path(), [] { return engine_test::Standin::OpenBrowsers() == 0; }, 30000))
        << "a browser that came after its control had gone was closed too";
    EXPECT_TRUE(WaitOnUi([] { return qor_comp::CefManager::GetInstance()->openBrowserCount == 0; }));
  }
}

TEST(OffscreenBitmap, SizesOfNothingMakeNoSurfaceAndAValidOneIsZeroed) {
  HDC screen = GetDC(nullptr);
  qor_comp::OffscreenBitmap bitmap;
  struct Case {
    HDC reference;
    int width, height;
    bool made;
  } cases[] = {{nullptr, 4, 4, false}, {screen, 0, 4, false}, {screen, 4, -1, false}, {screen, 3, 2, true}};
  // One object goes through all the cases, so a refused creation must also leave it without a
  // surface. The good case stands last, and the checks below use its 3 by 2 pixels.
  for (const Case& test : cases) {
    EXPECT_EQ(bitmap.Create(test.reference, test.width, test.height), test.made) << test.width << "x" << test.height;
    EXPECT_EQ(bitmap.valid(), test.made);
  }
  EXPECT_EQ(bitmap.width(), 3);
  // Index 5 is the last of the six pixels, so the surface is cleared to its end.
  EXPECT_EQ(bitmap.pixels()[5], 0u);
  const uint32_t frame[6] = {1, 2, 3, 4, 5, 6};
  // 2 by 3 has the same six pixels as 3 by 2, so it is refused for its shape; a comparison of the
  // pixel count alone would let it through with its rows mixed up.
  EXPECT_FALSE(bitmap.CopyFrom(frame, 2, 3)) << "another size";
  EXPECT_TRUE(bitmap.CopyFrom(frame, 3, 2));
  EXPECT_EQ(bitmap.pixels()[5], 6u);
  bitmap.Reset();
  EXPECT_FALSE(bitmap.valid());
  // The size tells nothing about whether there is a surface: after Reset only valid() does.
  EXPECT_EQ(bitmap.width(), 3) << "the size of the last creation stays";
  ReleaseDC(nullptr, screen);
}

TEST(CefControlBase, OnlyChangesApartFromTheFragmentCount) {
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  } cases[] = {{"", "", false},
               {"", "http://a/", true},
               {"http://a/#x", "http://a/#y", false},
               {"http://a/p", "http://a/q", true},
               {"#only", "", false}};
  for (const Case& test : cases) {
    EXPECT_EQ(qor_comp::CefControlBase::DifferApartFromFragment(test.a, test.b), test.differ) << test.a << " " << test.b;
  }
}

}  // namespace
