// Skinned frameless windows built from a fixture skin archive, under Xvfb: hit testing from the
// root attributes, track sizes, maximise and restore through the caption buttons, close on
// SC_CLOSE and from the close button, and the form deleting itself after its final message.
#include "ui/core/window/window_impl_base.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/context/skin_archive.h"
#include "support/context_fixture.h"
#include "support/golden_image.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "support/zip_writer.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "window_test_kit.h"

namespace {

constexpr int kLeft = 200;
constexpr int kTop = 150;

// Caption band 36 high, resize borders 4,4,6,6, the four caption buttons at the right of it.
const char kSkin[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Window shadowattached=\"false\" size=\"300,200\" sizebox=\"4,4,6,6\" caption=\"0,0,0,36\" "
    "mininfo=\"200,150\" maxinfo=\"500,400\" roundcorner=\"8,8\">\n"
    "  <VBox name=\"root\" bkcolor=\"sky\">\n"
    "    <HBox name=\"caption\" height=\"36\" bkcolor=\"navy\">\n"
    "      <Control name=\"title\"/>\n"
    "      <Button name=\"minbtn\" width=\"24\" height=\"36\" bkcolor=\"grey\"/>\n"
    "      <Button name=\"maxbtn\" width=\"24\" height=\"36\" bkcolor=\"green\"/>\n"
    "      <Button name=\"restorebtn\" width=\"24\" height=\"36\" visible=\"false\" bkcolor=\"olive\"/>\n"
    "      <Button name=\"closebtn\" width=\"24\" height=\"36\" bkcolor=\"red\"/>\n"
    "    </HBox>\n"
    "    <FormBody name=\"body\"/>\n"
    "  </VBox>\n"
    "</Window>\n";

// A small layered window with the default shadow, for the screenshot.
const char kGoldenSkin[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Window size=\"160,100\" caption=\"0,0,0,24\">\n"
    "  <VBox bkcolor=\"sky\">\n"
    "    <HBox height=\"24\" bkcolor=\"navy\" padding=\"0,2,2,2\">\n"
    "      <Control/>\n"
    "      <Button name=\"minbtn\" width=\"20\" height=\"20\" bkcolor=\"grey\" margin=\"2,0,0,0\"/>\n"
    "      <Button name=\"closebtn\" width=\"20\" height=\"20\" bkcolor=\"red\" margin=\"2,0,0,0\"/>\n"
    "    </HBox>\n"
    "    <Control bkcolor=\"olive\" margin=\"10,10,10,10\"/>\n"
    "  </VBox>\n"
    "</Window>\n";

// The real skin's shadow image, rendered by the build.
std::string ShadowImage() {
  const std::wstring path = testing_support::BinaryPath(L"skin\\images\\public\\bk_shadow.png");
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::pair<const wchar_t*, DWORD> kColors[] = {
    {L"sky", 0xFF20A0E0}, {L"navy", 0xFF104060}, {L"grey", 0xFF808080},
    {L"green", 0xFF00C000}, {L"olive", 0xFFC0C000}, {L"red", 0xFFE02020},
};

// Counts the forms alive, so that a test sees a form delete itself.
int g_forms_alive = 0;
// The parameters of the last WM_CLOSE a form saw (the form is gone when they are read).
std::pair<WPARAM, LPARAM> g_last_close{99, 99};

// Counts the form bodies alive, so that a test sees the tree go with its form.
int g_bodies_alive = 0;

class FormBody : public ui::Control {
 public:
  FormBody() { ++g_bodies_alive; }
  ~FormBody() override { --g_bodies_alive; }
};

class TestForm : public ui::WindowImplBase {
 public:
  explicit TestForm(std::wstring file = L"skin.xml") : file_(std::move(file)) { ++g_forms_alive; }
  ~TestForm() override { --g_forms_alive; }

  std::wstring GetWindowClassName() const override { return L"UiWindowImplBaseTest"; }
  std::wstring GetSkinFolder() override { return L"wndtest"; }
  std::wstring GetSkinFile() override { return file_; }
  // An element only this form knows.
  ui::Control* CreateControl(const std::wstring& name) override {
    return name == L"FormBody" ? new FormBody() : nullptr;
  }

  bool init_window_called = false;
  // The window goes when creation shows it, after WM_CREATE, as a window does whose display
  // went away: creation fails after the tree was built.
  bool destroy_when_shown = false;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SHOWWINDOW && destroy_when_shown) {
      destroy_when_shown = false;
      DestroyWindow(GetHWND());
      return 0;
    }
    return ui::WindowImplBase::HandleMessage(message, wparam, lparam);
  }
  void InitWindow() override { init_window_called = GetRoot() != nullptr; }
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override {
    g_last_close = {wparam, lparam};
    return ui::WindowImplBase::OnClose(message, wparam, lparam, handled);
  }

 private:
  std::wstring file_;
};

class WindowImplBaseTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    ui::DpiScaler::Instance().SetForTesting(100, false);
    const std::string shadow = ShadowImage();
    ASSERT_FALSE(shadow.empty());
    ASSERT_TRUE(testing_support::WriteZip(
        PathOf(L"resources.zip"), {{"resources/themes/default/wndtest/skin.xml", kSkin},
                                   {"resources/themes/default/wndtest/golden.xml", kGoldenSkin},
                                   {"resources/themes/default/public/bk_shadow.png", shadow}}));
    OpenSkinArchive();
    ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
    ui::GlobalResources::SetResourcePath(L"resources\\themes\\default\\");
    for (const auto& color : kColors) ui::GlobalResources::AddColor(color.first, color.second);
    SetCursorPos(1590, 890);
    g_last_close = {99, 99};
  }
  void TearDown() override {
    if (g_forms_alive > 0 && form_ && IsWindow(form_->GetHWND())) {
      DestroyWindow(form_->GetHWND());
      PumpPendingMessages();
    }
    ui::GlobalResources::CloseZip();
    ui::GlobalResources::RemoveAllColors();
    WorkingFolderTest::TearDown();
    EXPECT_EQ(g_forms_alive, 0);
  }

  // A form opened the way the launcher opens its forms, shown without activation (no window
  // manager under Xvfb); waits for its first paint.
  TestForm* Open(const wchar_t* file = L"skin.xml", bool layered = false) {
    form_ = new TestForm(file);
    HWND hwnd = form_->Create(nullptr, L"form", WS_POPUP | 0xCE0000, WS_EX_TOOLWINDOW, layered,
                              RECT{kLeft, kTop, kLeft, kTop});
    if (!hwnd) return nullptr;
    SetWindowPos(hwnd, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    form_->ShowWindow(true, false);
    // The system paints no layered window by itself.
    if (layered) InvalidateRect(hwnd, nullptr, FALSE);
    const bool painted = PumpMessagesUntil([&] { return !form_->IsLayoutPending(); });
    return painted ? form_ : nullptr;
  }

  // A point of the window, wherever it is now.
  LRESULT HitTest(int x, int y) {
    RECT rect;
    GetWindowRect(form_->GetHWND(), &rect);
    return SendMessageW(form_->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(rect.left + x, rect.top + y));
  }

  SIZE WindowSize() {
    RECT rect;
    GetWindowRect(form_->GetHWND(), &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
  }

  bool FormGone() { return PumpMessagesUntil([] { return g_forms_alive == 0; }); }

  TestForm* form_ = nullptr;
};

TEST_F(WindowImplBaseTest, BuildsItsTreeFromTheSkinFile) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(form_->init_window_called);
  EXPECT_EQ(WindowSize().cx, 300);
  EXPECT_EQ(WindowSize().cy, 200);
  EXPECT_EQ(GetWindowLongW(form_->GetHWND(), GWL_STYLE) & WS_CAPTION, 0);
  ASSERT_NE(form_->FindControlByName(L"closebtn"), nullptr);
  ASSERT_NE(form_->FindControlByName(L"body"), nullptr);
  EXPECT_EQ(form_->GetResourcePath(), L"wndtest\\");
  const RECT close = form_->FindControlByName(L"closebtn")->GetPos();
  EXPECT_EQ(close.right, 300);
  EXPECT_EQ(close.left, 276);
  // "roundcorner" 8,8: the window region cuts the corners.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(form_->GetHWND(), region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 4, 4));
  EXPECT_TRUE(PtInRegion(region, 299, 100));
  EXPECT_FALSE(PtInRegion(region, 0, 199));
  DeleteObject(region);
}

TEST_F(WindowImplBaseTest, CentresOnTheWorkAreaWithoutAnOwner) {
  ASSERT_NE(Open(), nullptr);
  form_->CenterWindow();
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(form_->GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor);
  RECT rect;
  GetWindowRect(form_->GetHWND(), &rect);
  const RECT& work = monitor.rcWork;
  EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 150);
  EXPECT_EQ(rect.top, (work.top + work.bottom) / 2 - 100);
  EXPECT_EQ(rect.right - rect.left, 300);
}

TEST_F(WindowImplBaseTest, ADpiChangeScalesTheShadowWhileAdapting) {
  ASSERT_NE(Open(L"golden.xml", true), nullptr);
  ui::DpiScaler::Instance().SetForTesting(100, true);
  SendMessageW(form_->GetHWND(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
  const RECT corner = form_->GetShadowCorner();
  const int percentage = ui::DpiScaler::Instance().percentage();
  ui::DpiScaler::Instance().SetForTesting(100, false);
  EXPECT_EQ(percentage, 150);
  EXPECT_EQ(corner.left, 21);
  EXPECT_EQ(corner.bottom, 21);
}

TEST_F(WindowImplBaseTest, HitTestFromTheRootAttributes) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    POINT point;
    LRESULT expected;
  } cases[] = {
      {{0, 0}, HTTOPLEFT},      {{3, 3}, HTTOPLEFT},    {{150, 0}, HTTOP},
      {{150, 3}, HTTOP},        {{299, 2}, HTTOPRIGHT}, {{0, 100}, HTLEFT},
      {{297, 100}, HTRIGHT},    {{1, 197}, HTBOTTOMLEFT}, {{150, 197}, HTBOTTOM},
      {{298, 198}, HTBOTTOMRIGHT},
      {{100, 20}, HTCAPTION},   // over the title label: drags
      {{240, 20}, HTCLIENT},    // over "minbtn": the press is the button's
      {{290, 20}, HTCLIENT},    // over "closebtn"
      {{150, 100}, HTCLIENT},   // the body
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitTest(c.point.x, c.point.y), c.expected) << c.point.x << "," << c.point.y;
  }
}

TEST_F(WindowImplBaseTest, TrackSizesFromMinInfoAndMaxInfo) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  MoveWindow(hwnd, kLeft, kTop, 100, 100, TRUE);
  EXPECT_EQ(WindowSize().cx, 200);
  EXPECT_EQ(WindowSize().cy, 150);
  MoveWindow(hwnd, kLeft, kTop, 900, 900, TRUE);
  EXPECT_EQ(WindowSize().cx, 500);
  EXPECT_EQ(WindowSize().cy, 400);
}

TEST_F(WindowImplBaseTest, MaximiseAndRestoreSwapTheCaptionButtons) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  ui::Control* max_button = form_->FindControlByName(L"maxbtn");
  ui::Control* restore_button = form_->FindControlByName(L"restorebtn");

  max_button->SendEvent(ui::EventType::Click);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_FALSE(max_button->IsVisible());
  EXPECT_TRUE(restore_button->IsVisible());
  // Maximised: no resize borders, the caption band still drags.
  EXPECT_EQ(HitTest(1, 1), HTCAPTION);

  restore_button->SendEvent(ui::EventType::Click);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_TRUE(max_button->IsVisible());
  EXPECT_FALSE(restore_button->IsVisible());
  EXPECT_EQ(WindowSize().cx, 300);
  EXPECT_EQ(HitTest(1, 1), HTTOPLEFT);
}

TEST_F(WindowImplBaseTest, MinimiseButtonAndDoubleClickOnTheCaption) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  // The caption's double click is swallowed: no maximise.
  SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(kLeft + 100, kTop + 20));
  EXPECT_FALSE(IsZoomed(hwnd));
  form_->FindControlByName(L"minbtn")->SendEvent(ui::EventType::Click);
  EXPECT_TRUE(IsIconic(hwnd));
  form_->ActivateWindow();
  EXPECT_FALSE(IsIconic(hwnd));
}

// The minimise button clicked as a player clicks it: its pressed look asks for a frame, and the
// click minimises the window before that frame comes. Brought back, the window paints again.
TEST_F(WindowImplBaseTest, AfterItsMinimiseButtonIsClickedTheRestoredWindowPaintsAgain) {
  const struct {
    const char* what;
    std::function<void(TestForm&)> restore;
  } roads[] = {
      {"ActivateWindow", [](TestForm& form) { form.ActivateWindow(); }},
      {"SC_RESTORE", [](TestForm& form) { SendMessageW(form.GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0); }},
  };
  for (bool layered : {false, true}) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(layered ? "layered, " : "ordinary, ") + road.what);
      ASSERT_NE(Open(L"skin.xml", layered), nullptr);
      HWND hwnd = form_->GetHWND();
      ASSERT_TRUE(testing_support::ClickThroughX(POINT{kLeft + 240, kTop + 18}));
      ASSERT_TRUE(PumpMessagesUntil([&] { return IsIconic(hwnd) != FALSE; }));
      road.restore(*form_);
      ASSERT_FALSE(IsIconic(hwnd));
      form_->FindControlByName(L"body")->SetBkColor(L"olive");
      EXPECT_TRUE(PumpMessagesUntil([&] {
        const window_test::Pixel p = window_test::PixelAt(form_->GetRenderContext(), 150, 120);
        return !form_->IsPaintPending() && p.r == 0xC0 && p.g == 0xC0 && p.b == 0;
      }));
      DestroyWindow(hwnd);
      ASSERT_TRUE(FormGone());
    }
  }
}

TEST_F(WindowImplBaseTest, SystemCloseBecomesCloseWithoutParametersAndDeletesTheForm) {
  ASSERT_NE(Open(), nullptr);
  SendMessageW(form_->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(10, 10));
  EXPECT_EQ(g_last_close, (std::pair<WPARAM, LPARAM>{0, 0}));
  // WM_CLOSE left unhandled destroyed the window; the form is gone with it, and so is its tree,
  // whose timers and animations would otherwise reach the deleted window.
  EXPECT_EQ(g_forms_alive, 0);
  EXPECT_EQ(g_bodies_alive, 0);
}

TEST_F(WindowImplBaseTest, CloseButtonClickedThroughTheXServerClosesTheWindow) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  std::weak_ptr<nbase::WeakFlag> alive = form_->GetOrCreateWeakFlag();
  ASSERT_TRUE(testing_support::RunXdotool(L"mousemove " + std::to_wstring(kLeft + 288) + L" " +
                                            std::to_wstring(kTop + 18) + L" click 1"));
  ASSERT_TRUE(FormGone());
  EXPECT_EQ(g_last_close.first, 1u);  // Close(1) after the fade-out
  EXPECT_TRUE(alive.expired());
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowImplBaseTest, CaptionDraggedThroughTheXServerMovesTheWindow) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  ASSERT_TRUE(testing_support::RunXdotool(L"mousemove " + std::to_wstring(kLeft + 100) + L" " +
                                            std::to_wstring(kTop + 18) +
                                            L" mousedown 1 mousemove_relative 40 30 "
                                            L"mousemove_relative 40 30 mouseup 1"));
  ASSERT_TRUE(PumpMessagesUntil([&] {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect.left == kLeft + 80 && rect.top == kTop + 60;
  }));
}

// The surface handed to UpdateLayeredWindow: the shadow around the content, the content opaque.
TEST_F(WindowImplBaseTest, ASmallSkinnedWindowLooksAsItsGolden) {
  ASSERT_NE(Open(L"golden.xml", true), nullptr);
  ASSERT_TRUE(PumpMessagesUntil([&] { return form_->GetWindowAlpha() == 255; }));
  ui::IRenderContext* surface = form_->GetRenderContext();
  ASSERT_EQ(surface->GetWidth(), 160 + 28);
  ASSERT_EQ(surface->GetHeight(), 100 + 28);
  GdiFlush();
  const testing_support::PixelImage image = testing_support::CopyPixels(
      surface->GetBits(), surface->GetWidth(), surface->GetHeight(), surface->GetWidth() * 4);
  EXPECT_EQ(image.At(14 + 80, 14 + 60), 0xFFC0C000u);  // the olive body, opaque
  EXPECT_TRUE(testing_support::MatchesGolden(L"tests\\ui\\core\\window\\goldens\\skinned_window.png",
                                             image, testing_support::GoldenTolerance{16, 40}));
}

// A skin that builds nothing: the message box says which file, and creation fails. The form is
// then still its creator's, who deletes it.
TEST_F(WindowImplBaseTest, ASkinThatDoesNotBuildFailsCreation) {
  static std::wstring box_text;
  box_text.clear();
  // The message box runs its own loop, which still fires this thread's timers.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(L"#32770", L"Skin");
    if (!box) return;
    wchar_t text[300] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 300);
    box_text = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  auto* form = new TestForm(L"missing.xml");
  HWND hwnd = form->Create(nullptr, L"form", WS_POPUP, 0, false, RECT{0, 0, 10, 10});
  KillTimer(nullptr, timer);
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_EQ(box_text, L"Failed to load xml file wndtest\\missing.xml");
  EXPECT_EQ(g_forms_alive, 1);
  delete form;
}

// Creation that fails after WM_CREATE built the tree leaves the form to its creator too.
TEST_F(WindowImplBaseTest, CreationThatFailsAfterTheTreeWasBuiltLeavesTheFormToItsCreator) {
  auto* form = new TestForm();
  form->destroy_when_shown = true;
  HWND hwnd = form->Create(nullptr, L"form", WS_POPUP | WS_VISIBLE, 0, false, RECT{0, 0, 10, 10});
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_TRUE(form->init_window_called);
  EXPECT_EQ(g_forms_alive, 1);
  delete form;
  EXPECT_EQ(g_forms_alive, 0);
  EXPECT_EQ(g_bodies_alive, 0);
}

// A handler of the window destroys it while its own message is still being handled: the form
// lives until that message returns, then goes.
TEST_F(WindowImplBaseTest, AFormDestroyedInsideItsOwnHandlerIsDeletedOnceTheHandlerReturns) {
  ASSERT_NE(Open(), nullptr);
  HWND hwnd = form_->GetHWND();
  bool alive_after_destroy = false;
  form_->FindControlByName(L"title")->AttachEvent(ui::EventType::ButtonDown, [&](ui::EventArgs*) {
    DestroyWindow(hwnd);
    alive_after_destroy = g_forms_alive == 1;
    return true;
  });
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
  EXPECT_TRUE(alive_after_destroy);
  EXPECT_EQ(g_forms_alive, 0);
}

}  // namespace
