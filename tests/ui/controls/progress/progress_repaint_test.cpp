/*
 * Counts paints and inspects pixels to check how little a progress bar repaints when its value
 * changes. The fixture opens a window with two bars and waits for the first paint. The tests then
 * set values on the far bar, look at what is pending, and call Settled to let the paint happen.
 * Pending state has to be read before Settled, because that handles the waiting paint.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "ui/controls/controls_test_kit.h"
#include "ui/controls/progress/progress.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::kGreen;
using controls_test::PixelAt;

// Bars in the top-left and the bottom-right corner of a real layered window, as a download
// page reports into them: many values a second, most of them moving no pixel.
class ProgressRepaint : public testing::Test {
 protected:
  void SetUp() override {
    controls_test::RegisterTestResources();
    auto* root = new ui::VBox();
    root->SetAttribute(L"bkcolor", L"grey");
    auto* top = new ui::HBox();
    top->SetFixedHeight(20, false);
    near_ = Bar();
    top->Add(near_);
    top->Add(new ui::Control());
    root->Add(top);
    root->Add(new ui::Control());
    auto* bottom = new ui::HBox();
    bottom->SetFixedHeight(20, false);
    bottom->Add(new ui::Control());
    far_ = Bar();
    bottom->Add(far_);
    root->Add(bottom);
    window_.shadow().SetAttached(false);
    ASSERT_TRUE(window_.Open(root, RECT{100, 100, 500, 400}, true));
    // The first paint has to be over before a test starts, or it would be counted with the test's
    // own.
    ASSERT_TRUE(Settled());
  }
  void TearDown() override { window_.Destroy(); }

  // 100 x 20 pixels: one pixel of fill per unit of value.
  static ui::Progress* Bar() {
    auto* bar = new ui::Progress();
    bar->SetFixedWidth(100, true, false);
    bar->SetFixedHeight(20, false);
    bar->SetAttribute(L"bkcolor", L"blue");
    bar->SetProgressColor(L"red");
    return bar;
  }
  // Dispatches messages until no paint waits.
  bool Settled() {
    return PumpMessagesUntil([this] { return !window_.IsPaintPending(); });
  }

  window_test::TestWindow window_;
  ui::Progress* near_ = nullptr;
  ui::Progress* far_ = nullptr;
};

TEST_F(ProgressRepaint, AThousandChangesWithinOneFrameMakeOnePaint) {
  const int before = window_.paints;
  // The values run from 0.1 to 100 and no message is dispatched inside the loop, so the requests
  // gather into one paint. The bar's last column is red only if that paint used the final value.
  for (int i = 1; i <= 1000; ++i) far_->SetValue(i / 10.0);
  EXPECT_TRUE(window_.IsPaintPending());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(window_.paints, before + 1);
  const RECT bar = far_->GetPos(true);
  EXPECT_EQ(PixelAt(*window_.GetRenderContext(), bar.right - 1, bar.top + 10), controls_test::kRed);
}

TEST_F(ProgressRepaint, AValueThatMovesNoPixelRepaintsNothing) {
  far_->SetValue(50);
  ASSERT_TRUE(Settled());
  // At one pixel per unit, values from 50 to just under 51 all truncate to a fill of 50 pixels.
  for (double value : {50.0, 50.4, 50.99, 50.0}) {
    far_->SetValue(value);
    EXPECT_FALSE(window_.IsPaintPending()) << value;
  }
  // Beyond the range the bar stays full, below it empty.
  far_->SetValue(100);
  ASSERT_TRUE(Settled());
  far_->SetValue(250);
  EXPECT_FALSE(window_.IsPaintPending());
  far_->SetValue(0);
  ASSERT_TRUE(Settled());
  far_->SetValue(-3);
  EXPECT_FALSE(window_.IsPaintPending());
  far_->SetValue(1);
  EXPECT_TRUE(window_.IsPaintPending());
}

TEST_F(ProgressRepaint, AChangeInOneCornerRepaintsOnlyThatCorner) {
  ui::IRenderContext* surface = window_.GetRenderContext();
  const int width = surface->GetWidth(), height = surface->GetHeight();
  // A mark over the whole surface: only what is painted again loses it.
  auto* pixels = reinterpret_cast<DWORD*>(surface->GetBits());
  // The page is grey, blue and red, so a pixel that is still green was not painted again. The same
  // pointer is read after the paint, which relies on the surface staying in place.
  for (int i = 0; i < width * height; ++i) pixels[i] = kGreen;

  far_->SetValue(30);
  const RECT bar = far_->GetPos(true);
  // The waiting rectangle is the whole bar, not just the 30 columns that change colour.
  ASSERT_EQ(window_.GetDirtyRects().size(), 1u);
  EXPECT_TRUE(EqualRect(&window_.GetDirtyRects()[0], &bar));
  ASSERT_TRUE(Settled());

  int repainted_outside = 0, kept_inside = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = PtInRect(&bar, POINT{x, y}) != FALSE;
      const bool kept = pixels[y * width + x] == kGreen;
      if (inside && kept) ++kept_inside;
      if (!inside && !kept) ++repainted_outside;
    }
  }
  EXPECT_EQ(repainted_outside, 0);
  EXPECT_EQ(kept_inside, 0);
  // A value of 30 fills columns 0 to 29, so column 30 is the first one left blue.
  EXPECT_EQ(PixelAt(*surface, bar.left + 29, bar.top + 10), controls_test::kRed);
  EXPECT_EQ(PixelAt(*surface, bar.left + 30, bar.top + 10), controls_test::kBlue);
}

}  // namespace
