// The main window's minimise button clicked through the X server as a player clicks it, and the
// window brought back by each of a player's roads (a second launcher's message 2026, a double
// click on the tray icon, the tray menu's "Open main window"): back, the window paints again, so
// the hover under the pointer shows on its surface and on the screen, and ends. In four languages,
// each leaving a screenshot of the window brought back.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "main_form_test_kit.h"
#include "support/pump_messages.h"
#include "support/show_main_roads.h"
#include "support/xdotool.h"

namespace main_form_test {
namespace {

using testing_support::PixelImage;

class MainFormMinimiseTest : public MainFormTest, public testing::WithParamInterface<ScriptLanguage> {
 protected:
  // Clicks the minimise button through the X server as a player does: the pointer rests on it
  // until its hover has been painted; the press shows, and is let go a tenth of a second later.
  bool MinimiseByItsButton(POINT button) {
    ui::Control* minimise = nullptr;
    OnUi([&] { minimise = Find(L"minbtn"); });
    return testing_support::MovePointerThroughX(button) &&
           WaitOnUi([&] { return form_->GetHotControl() == minimise && !form_->IsPaintPending(); }) &&
           testing_support::RunXdotool(L"mousedown 1") &&
           WaitOnUi([&] { return form_->GetPressedControl() == minimise && !form_->IsPaintPending(); }) &&
           testing_support::RunXdotool(L"sleep 0.1 mouseup 1") &&
           WaitOnUi([this] { return IsIconic(hwnd()) != FALSE; });
  }

  // The surface at a place of the client area once the screen shows it.
  bool Shows(const RECT& place, const std::function<bool(const PixelImage&)>& look) {
    return PollUntil([&] {
      const PixelImage surface = SurfaceAt(place);
      return look(surface) && ScreenAt(place).bgra == surface.bgra;
    });
  }
};

TEST_P(MainFormMinimiseTest, MinimisedByItsButtonTheWindowComesBackPaintingByEveryRoad) {
  const std::string code = GetParam().code;
  UseLanguage(code, GetParam().face);
  ASSERT_TRUE(Open());
  RECT close = {};
  POINT minimise = {};
  OnUi([&] {
    close = Find(L"btn_close")->GetPos(true);
    minimise = CentreOf(Find(L"minbtn"));
  });
  const POINT headline = ToScreen(POINT{700, 150});
  const POINT minimise_button = ToScreen(minimise);
  const POINT close_button = ToScreen(POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
  ASSERT_TRUE(testing_support::MovePointerThroughX(headline));
  Settle();
  const PixelImage normal = SurfaceAt(close);
  ASSERT_EQ(ScreenAt(close).bgra, normal.bgra) << "the screen shows the surface";

  for (const testing_support::ShowMainRoad& road : testing_support::ShowMainRoads(hwnd(), headline)) {
    SCOPED_TRACE(road.what);
    ASSERT_TRUE(MinimiseByItsButton(minimise_button));
    ASSERT_TRUE(road.take());
    ASSERT_TRUE(WaitOnUi([this] { return !IsIconic(hwnd()) && IsWindowVisible(hwnd()); }));
    ASSERT_TRUE(testing_support::MovePointerThroughX(close_button));
    EXPECT_TRUE(Shows(close, [&](const PixelImage& look) { return look.bgra != normal.bgra; })) << "no hover shows";
    ASSERT_TRUE(testing_support::MovePointerThroughX(headline));
    EXPECT_TRUE(Shows(close, [&](const PixelImage& look) { return look.bgra == normal.bgra; }))
        << "the hover does not end";
  }
  SaveScreenshot(ScreenAt(ContentRect()), L"main_window_restored_" + std::wstring(code.begin(), code.end()) + L".png");
}

// The four scripts, and Russian.
std::vector<ScriptLanguage> Languages() {
  std::vector<ScriptLanguage> languages = FourScripts();
  languages.push_back({"ru", L"WenQuanYi Micro Hei"});
  return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, MainFormMinimiseTest, testing::ValuesIn(Languages()), LanguageName);

}  // namespace
}  // namespace main_form_test
