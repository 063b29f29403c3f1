// The virtual list box in a real window: a counting provider, its pool on the rows of the view
// as the view scrolls (by the API, keys, posted wheel messages and the X server's wheel), and
// the rows' colours read back from the window's surface.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/controls/controls_test_kit.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/controls/virtual_list/virtual_layout.h"
#include "ui/controls/virtual_list/virtual_list_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

constexpr int kRow = 20;
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 200;
// Rows show their colour by their index: red, green, blue, red, ...
const wchar_t* const kColourNames[] = {L"red", L"green", L"blue"};
const DWORD kColours[] = {controls_test::kRed, controls_test::kGreen, controls_test::kBlue};

// Rows are list items coloured by their index; counts what the box asks of it.
class CountingProvider : public ui::VirtualListDataProvider {
 public:
  explicit CountingProvider(int rows) : rows(rows) {}

  ui::Control* CreateElement() override {
    ++created;
    auto* element = new ui::ListContainerElement();
    element->SetFixedHeight(kRow, false);
    return element;
  }
  void FillElement(ui::Control* element, int index) override {
    ++fills;
    shown[element] = index;
    element->SetBkColor(kColourNames[index % 3]);
  }
  int GetElementCount() override { return rows; }

  int rows;
  int created = 0;
  int fills = 0;
  std::map<const ui::Control*, int> shown;  // the row each element shows
};

// Records the arrow-key hooks.
class HookedList : public ui::VirtualListBox {
 public:
  void OnArrowKeyDown(wchar_t key) override { hooks.push_back(L"down " + std::to_wstring(key)); }
  void OnArrowKeyUp(wchar_t key) override { hooks.push_back(L"up " + std::to_wstring(key)); }
  std::vector<std::wstring> hooks;
};

struct Shape {
  int rows = 1000;
  int pool = 8;
  int height = 100;
  int element_height = kRow;
  bool hold_end = false;
};

// A 300 x 300 window at (100, 100) whose root holds the list, 200 wide, at the top left.
class ListWindow {
 public:
  explicit ListWindow(const Shape& shape, ui::VirtualListBox* list = nullptr)
      : provider_(shape.rows), list_(list ? list : new ui::VirtualListBox()) {
    controls_test::RegisterTestResources();
    SetCursorPos(1900, 1060);
    auto* root = new ui::VBox();
    list_->SetFixedWidth(kWidth, false, false);
    list_->SetFixedHeight(shape.height, false);
    list_->SetAttribute(L"vscrollbar", L"true");
    if (shape.hold_end) list_->SetAttribute(L"holdend", L"true");
    list_->SetDataProvider(&provider_);
    list_->SetElementHeight(shape.element_height);
    list_->InitElements(shape.pool);
    root->Add(list_);
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root, RECT{kLeft, kTop, kLeft + 300, kTop + 300}, false);
  }
  ~ListWindow() { window_.Destroy(); }

  bool opened() const { return opened_; }
  ui::VirtualListBox& list() { return *list_; }
  CountingProvider& provider() { return provider_; }
  ui::Window& window() { return window_; }
  int Pos() const { return list_->GetScrollPos().cy; }
  int Top() const { return list_->GetPos(true).top; }

  // The row each pool element stands on, in pool order.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (ui::Control* element : list_->children()) {
      const int offset = element->GetPos(true).top - Top();
      rows.push_back(offset >= 0 ? offset / kRow : -((-offset + kRow - 1) / kRow));
    }
    return rows;
  }
  // The row each pool element shows, -1 for none.
  std::vector<int> Shown() const {
    std::vector<int> rows;
    for (ui::Control* element : list_->children()) {
      auto found = provider_.shown.find(element);
      rows.push_back(found == provider_.shown.end() ? -1 : found->second);
    }
    return rows;
  }
  // Every row that shows in the view has an element standing on it that shows it.
  testing::AssertionResult CoversView() const {
    const int height = list_->GetPos(true).bottom - Top();
    const int last = std::min((Pos() + height - 1) / kRow, provider_.rows - 1);
    const std::vector<int> rows = Rows();
    const std::vector<int> shown = Shown();
    for (int row = Pos() / kRow; row <= last; ++row) {
      bool held = false;
      for (size_t k = 0; k < rows.size(); ++k) held = held || (rows[k] == row && shown[k] == row);
      if (!held) return testing::AssertionFailure() << "row " << row << " at scroll position " << Pos();
    }
    return testing::AssertionSuccess();
  }
  bool Settle() {
    return PumpMessagesUntil([this] { return !window_.IsLayoutPending() && !list_->GetLineScrollPlayer().IsPlaying(); });
  }
  // Paints the window again and reads a pixel of the list (client coordinates).
  DWORD PixelAt(int x, int y) {
    const int before = window_.paints;
    InvalidateRect(window_.GetHWND(), nullptr, FALSE);
    EXPECT_TRUE(PumpMessagesUntil([&] { return window_.paints > before && !window_.IsLayoutPending(); }));
    return controls_test::PixelAt(*window_.GetRenderContext(), x, y);
  }
  // The colour of every row across the view's height matches the row at that content height.
  testing::AssertionResult PaintsRows() {
    const int height = list_->GetPos(true).bottom - Top();
    for (int y = kRow / 2; y < height; y += kRow) {
      const int row = (Pos() + y) / kRow;
      if (row >= provider_.rows) break;
      const DWORD pixel = PixelAt(kWidth / 4, Top() + y) | 0xFF000000;
      if (pixel != kColours[row % 3]) {
        return testing::AssertionFailure() << "view y " << y << " shows " << std::hex << pixel << " for row " << std::dec << row;
      }
    }
    return testing::AssertionSuccess();
  }
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) { return SendMessageW(window_.GetHWND(), message, wparam, lparam); }
  void Key(UINT message, WPARAM key) {
    list_->SetFocus();
    Send(message, key, 0);
  }
  // Wheel messages carry screen coordinates.
  void PostWheel(int delta) {
    PostMessageW(window_.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                 MAKELPARAM(kLeft + kWidth / 2, kTop + 50));
  }

 private:
  CountingProvider provider_;
  ui::VirtualListBox* list_;
  window_test::TestWindow window_;
  bool opened_ = false;
};

std::vector<int> Range(int from, int to) {
  std::vector<int> rows;
  for (int row = from; row <= to; ++row) rows.push_back(row);
  return rows;
}

TEST(VirtualListBox, WorkedExample) {
  ListWindow w(Shape{});
  ASSERT_TRUE(w.opened());
  ui::VirtualListBox& list = w.list();
  EXPECT_EQ(list.GetLayout()->ArrangeChild(list.children(), list.GetPos(true)).cy, 20000);
  EXPECT_EQ(list.GetScrollRange().cy, 20000 - 100);
  EXPECT_EQ(list.GetCount(), 8);
  EXPECT_EQ(w.provider().created, 8);
  // The first arrangement keeps the three spare elements' first two above the first row.
  EXPECT_EQ(w.Rows(), (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(w.CoversView());

  list.SetScrollPosY(430);
  EXPECT_EQ(w.Pos() / kRow, 21);
  EXPECT_EQ(w.Rows(), Range(21, 28)) << "forward: element k on row 21 + k";
  EXPECT_EQ(w.Shown(), Range(21, 28));
  EXPECT_TRUE(w.CoversView());

  const int fills = w.provider().fills;
  list.ReArrangeChild(true);
  EXPECT_EQ(w.Rows(), (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 26})) << "forced: S = 8 - 5 = 3";
  EXPECT_EQ(w.Shown(), (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(w.provider().fills - fills, 8);
  EXPECT_TRUE(w.PaintsRows());
  EXPECT_EQ(w.provider().created, 8) << "the pool never grows";
}

TEST(VirtualListBox, ScrollingMovesThePoolOnlyWhenItNoLongerCoversTheView) {
  struct Step {
    int pos;
    std::vector<int> rows;  // empty: unchanged
  };
  const std::vector<Step> steps = {
      {10, {}},                          // the pool still reaches below the view
      {20, {}},                          // its last element (row 5) still covers the bottom
      {40, Range(2, 9)},                 // forward from the first visible row
      {60, {}},                          //
      {50, {}},                          // up, the first element (row 2) still covers the top
      {30, {-1, 0, 1, 2, 3, 4, 5, 6}},   // up past it: anew, the spare elements above row 1
      {0, {}},                           // the element on row -1 still covers the top
  };
  ListWindow w(Shape{});
  ASSERT_TRUE(w.opened());
  std::vector<int> rows = w.Rows();
  for (const Step& step : steps) {
    w.list().SetScrollPosY(step.pos);
    if (!step.rows.empty()) rows = step.rows;
    EXPECT_EQ(w.Rows(), rows) << "at " << step.pos;
    EXPECT_TRUE(w.CoversView()) << "at " << step.pos;
  }
}

TEST(VirtualListBox, RefreshFollowsTheRowCount) {
  ListWindow w(Shape{});
  ASSERT_TRUE(w.opened());
  ui::VirtualListBox& list = w.list();
  list.SetScrollPosY(430);
  const std::vector<ui::Control*> before = list.children();

  w.provider().rows = 5;
  list.Refresh();
  EXPECT_EQ(list.children(), (std::vector<ui::Control*>(before.begin() + 3, before.end())))
      << "three elements go from the front";
  EXPECT_EQ(w.Rows(), Range(0, 4));
  EXPECT_EQ(w.Shown(), Range(0, 4));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(list.GetScrollRange().cy, 0);
  EXPECT_EQ(w.Pos(), 0);
  EXPECT_TRUE(w.PaintsRows());

  // Back to many rows: the pool grows to its size and is arranged on virtual rows again.
  w.provider().rows = 1000;
  list.Refresh();
  EXPECT_EQ(list.GetCount(), 8);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(list.GetScrollRange().cy, 20000 - 100);
  EXPECT_TRUE(w.CoversView());
  EXPECT_TRUE(w.PaintsRows());

  // No rows: an empty pool that stays empty.
  w.provider().rows = 0;
  list.Refresh();
  EXPECT_EQ(list.GetCount(), 0);
  list.Refresh();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(VirtualListBox, RemoveAllEmptiesThePoolAndScrollsHome) {
  ListWindow w(Shape{});
  ASSERT_TRUE(w.opened());
  w.list().SetScrollPosY(430);
  w.list().RemoveAll();
  EXPECT_EQ(w.list().GetCount(), 0);
  EXPECT_EQ(w.list().GetVerticalScrollBar()->GetScrollPos(), 0);
  EXPECT_EQ(w.list().GetCurSel(), -1);
  ASSERT_TRUE(w.Settle());
  w.list().InitElements(8);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(w.Rows(), (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5})) << "arranged anew";
}

// Edge cases of the arithmetic: each must keep the view covered (or the plain list) without
// dividing by zero, indexing outside the pool or wrapping around.
TEST(VirtualListBox, EdgeCases) {
  struct Case {
    const char* name;
    Shape shape;
    std::vector<int> rows_at_end;  // after End; empty: only the view must be covered
    int range;
  };
  const std::vector<Case> cases = {
      {"element height 0: a plain list of the pool", Shape{1000, 8, 100, 0}, Range(0, 7), 8 * kRow - 100},
      {"a pool of the view's size", Shape{1000, 5, 100}, Range(995, 999), 20000 - 100},
      {"a pool smaller than the view", Shape{1000, 3, 100}, Range(995, 997), 20000 - 100},
      {"2^27 rows: the height is clamped", Shape{1 << 27, 8, 100}, {}, ui::VirtualListBox::kMaxVirtualHeight - 100},
      {"more pool than rows", Shape{5, 8, 100}, Range(0, 4), 0},
  };
  for (const Case& c : cases) {
    ListWindow w(c.shape);
    ASSERT_TRUE(w.opened()) << c.name;
    ui::VirtualListBox& list = w.list();
    EXPECT_EQ(list.GetScrollRange().cy, c.range) << c.name;
    EXPECT_GE(list.GetVirtualHeight(), 0) << c.name;
    list.ReArrangeChild(true);
    w.Key(WM_KEYDOWN, VK_END);
    EXPECT_EQ(w.Pos(), c.range) << c.name;
    list.ReArrangeChild(true);
    if (!c.rows_at_end.empty()) {
      EXPECT_EQ(w.Rows(), c.rows_at_end) << c.name;
    }
    // A pool smaller than the view cannot cover it (and is not meant to).
    const bool covers = c.shape.element_height > 0 && c.shape.pool >= 5;
    if (covers) {
      EXPECT_TRUE(w.CoversView()) << c.name;
    }
    for (int row : w.Shown()) {
      EXPECT_GE(row, 0) << c.name;
      EXPECT_LT(row, c.shape.rows) << c.name;
    }
    for (ui::Control* element : list.children()) EXPECT_GT(element->GetPos(true).top, -10 * kRow) << c.name;
    EXPECT_EQ(list.GetCount(), std::min(c.shape.pool, c.shape.rows)) << c.name;
    if (covers) {
      EXPECT_TRUE(w.PaintsRows()) << c.name;
    }
  }
}

TEST(VirtualListBox, HoldEndKeepsTheLastRowsAcrossAResize) {
  struct Case {
    const char* name;
    bool at_end;
    int new_height;
  };
  const std::vector<Case> cases = {
      {"at the end, taller", true, 140},
      {"at the end, shorter", true, 60},
      {"elsewhere, taller", false, 140},
  };
  for (const Case& c : cases) {
    Shape shape;
    shape.hold_end = true;
    ListWindow w(shape);
    ASSERT_TRUE(w.opened()) << c.name;
    ui::VirtualListBox& list = w.list();
    list.SetScrollPosY(c.at_end ? list.GetScrollRange().cy : 430);
    list.SetFixedHeight(c.new_height, false);
    ASSERT_TRUE(w.Settle()) << c.name;
    EXPECT_EQ(list.GetScrollRange().cy, 20000 - c.new_height) << c.name;
    EXPECT_EQ(w.Pos(), c.at_end ? 20000 - c.new_height : 430) << c.name;
    EXPECT_TRUE(w.CoversView()) << c.name;
    EXPECT_TRUE(w.PaintsRows()) << c.name;
  }
}

TEST(VirtualListBox, KeysScrollOrReachTheHooks) {
  auto* hooked = new HookedList();
  ListWindow w(Shape{}, hooked);
  ASSERT_TRUE(w.opened());
  hooked->SelectItem(3, false, false);
  w.Key(WM_KEYDOWN, VK_END);
  EXPECT_EQ(w.Pos(), 20000 - 100);
  EXPECT_TRUE(w.CoversView());
  w.Key(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(w.Pos(), 0);
  EXPECT_TRUE(w.CoversView());
  w.Key(WM_KEYDOWN, VK_DOWN);
  w.Key(WM_KEYUP, VK_DOWN);
  w.Key(WM_KEYDOWN, VK_UP);
  w.Key(WM_KEYUP, VK_UP);
  w.Key(WM_KEYUP, VK_END);
  EXPECT_EQ(hooked->hooks, (std::vector<std::wstring>{L"down 40", L"up 40", L"down 38", L"up 38"}));
  EXPECT_EQ(hooked->GetCurSel(), 3) << "the arrows do not move the selection";
  EXPECT_EQ(w.Pos(), 0);
}

// A pool of 12 covers 240 pixels: one wheel step (120) moves it at most once.
TEST(VirtualListBox, PostedWheelStepsKeepThePoolAndRefillAtMostItsSize) {
  ListWindow w(Shape{1000, 12, 100});
  ASSERT_TRUE(w.opened());
  for (int step = 1; step <= 10; ++step) {
    const int fills = w.provider().fills;
    w.PostWheel(-WHEEL_DELTA);
    ASSERT_TRUE(PumpMessagesUntil([&] { return w.Pos() == step * WHEEL_DELTA; })) << "step " << step;
    ASSERT_TRUE(w.Settle());
    EXPECT_LE(w.provider().fills - fills, 12) << "step " << step;
    EXPECT_EQ(w.list().GetCount(), 12);
    EXPECT_TRUE(w.CoversView()) << "step " << step;
  }
  EXPECT_TRUE(w.PaintsRows());
  for (int step = 9; step >= 0; --step) {
    w.PostWheel(WHEEL_DELTA);
    ASSERT_TRUE(PumpMessagesUntil([&] { return w.Pos() == step * WHEEL_DELTA; })) << "back, step " << step;
    ASSERT_TRUE(w.Settle());
    EXPECT_TRUE(w.CoversView()) << "back, step " << step;
  }
  EXPECT_TRUE(w.PaintsRows());
  EXPECT_EQ(w.provider().created, 12);
}

TEST(VirtualListBox, TheXServersWheelScrollsTheRows) {
  ListWindow w(Shape{1000, 8, 100});
  ASSERT_TRUE(w.opened());
  const std::wstring over = std::to_wstring(kLeft + kWidth / 2) + L" " + std::to_wstring(kTop + 50);
  ASSERT_TRUE(testing_support::RunXdotool(L"mousemove " + over + L" click --repeat 3 5"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return w.Pos() == 3 * WHEEL_DELTA; }));
  ASSERT_TRUE(w.Settle());
  EXPECT_TRUE(w.CoversView());
  EXPECT_TRUE(w.PaintsRows());
  ASSERT_TRUE(testing_support::RunXdotool(L"click 4"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return w.Pos() == 2 * WHEEL_DELTA; }));
  ASSERT_TRUE(w.Settle());
  EXPECT_TRUE(w.CoversView());
  EXPECT_TRUE(w.PaintsRows());
  SetCursorPos(1900, 1060);
}

TEST(VirtualListBox, WithoutProviderThereAreNoRows) {
  ui::VirtualListBox list;
  list.SetElementHeight(kRow);
  list.InitElements(8);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetRowCount(), 0);
  EXPECT_FALSE(list.HasVirtualRows());
  list.Refresh();
  list.ReArrangeChild(true);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
