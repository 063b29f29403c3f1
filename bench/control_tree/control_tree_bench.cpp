// Arranging and hit-testing a tree of 10,000 controls (100 rows of 100) against a flat loop over
// the same rectangles, measured in the same run. Boxes have no layouts yet, so the arrangement is
// a minimal row layout here: every control is placed through SetPos, and a pass with nothing
// changed only looks for controls that asked to be arranged, as the window's layout pass does.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ui/core/box/box.h"
#include "ui/core/control/control.h"
#include "ui/core/window/window.h"

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 100;
constexpr int kCellWidth = 10;
constexpr int kRowHeight = 20;
constexpr int kRounds = 15;
constexpr int kHitTests = 20000;

double Seconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

RECT RowRect(const RECT& client, int row) {
  return RECT{client.left, client.top + row * kRowHeight, client.left + kColumns * kCellWidth,
              client.top + (row + 1) * kRowHeight};
}

RECT CellRect(const RECT& row_rect, int column) {
  return RECT{row_rect.left + column * kCellWidth, row_rect.top, row_rect.left + (column + 1) * kCellWidth,
              row_rect.bottom};
}

struct Tree {
  Tree() {
    root->SetFixedWidth(kColumns * kCellWidth, false, false);
    root->SetFixedHeight(kRows * kRowHeight, false);
    for (int row = 0; row < kRows; ++row) {
      auto* box = new ui::Box();
      root->Add(box);
      for (int column = 0; column < kColumns; ++column) box->Add(new ui::Control());
    }
    window.AttachRoot(root);
    root->FindControl([this](ui::Control* c, void*) { controls.push_back(c); return nullptr; }, nullptr,
                      ui::kFindMeFirst);
  }

  // The same SetPos calls without walking the tree (controls in tree order, parents first).
  void FlatSetPos(const std::vector<RECT>& rects) {
    for (size_t i = 0; i < controls.size(); ++i) controls[i]->SetPos(rects[i]);
  }
  ~Tree() { delete root; }

  void Place(const RECT& client) {
    root->SetPos(client);
    for (int row = 0; row < kRows; ++row) {
      auto* box = static_cast<ui::Box*>(root->GetItemAt(row));
      const RECT row_rect = RowRect(client, row);
      box->SetPos(row_rect);
      for (int column = 0; column < kColumns; ++column) box->GetItemAt(column)->SetPos(CellRect(row_rect, column));
    }
  }

  // The window's layout pass: nothing unless a control asked (the window's flag); the whole tree
  // when the root asked, else each control that asked, at its own place. Without the flag the
  // controls that asked are looked for in the whole tree.
  void LayoutPass(const RECT& client, bool use_window_flag) {
    if (use_window_flag && !window.IsLayoutPending()) return;
    window.ClearLayoutPending();
    if (root->IsArrangePending()) return Place(client);
    const ui::FindControlCallback needs_arrange = [](ui::Control* c, void*) {
      return c->IsArrangePending() ? c : nullptr;
    };
    while (ui::Control* control = root->FindControl(needs_arrange, nullptr, ui::kFindVisible | ui::kFindMeFirst)) {
      control->SetPos(control->GetPos());
    }
  }

  ui::Window window;
  ui::Box* root = new ui::Box();
  std::vector<ui::Control*> controls;
};

void FlatPlace(const RECT& client, std::vector<RECT>& rects) {
  size_t index = 0;
  rects[index++] = client;
  for (int row = 0; row < kRows; ++row) {
    const RECT row_rect = RowRect(client, row);
    rects[index++] = row_rect;
    for (int column = 0; column < kColumns; ++column) rects[index++] = CellRect(row_rect, column);
  }
}

// The last rectangle that holds the point, as the top-most control would be.
int FlatHitTest(const std::vector<RECT>& rects, POINT point) {
  for (size_t i = rects.size(); i-- > 0;) {
    if (PtInRect(&rects[i], point)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<POINT> HitPoints() {
  std::vector<POINT> points;
  unsigned seed = 12345;
  for (int i = 0; i < kHitTests; ++i) {
    seed = seed * 1103515245 + 12345;
    const int x = static_cast<int>((seed >> 8) % (kColumns * kCellWidth));
    seed = seed * 1103515245 + 12345;
    const int y = static_cast<int>((seed >> 8) % (kRows * kRowHeight));
    points.push_back(POINT{x, y});
  }
  return points;
}

}  // namespace

int main() {
  Tree tree;
  std::vector<RECT> rects(1 + kRows + kRows * kColumns);
  std::vector<RECT> other_rects(rects.size());
  std::vector<double> first, second, second_walk, flat, flat_set_pos, tree_hits, flat_hits;
  const std::vector<POINT> points = HitPoints();
  long long checksum = 0;
  const ui::FindControlCallback accept = [](ui::Control* c, void*) { return c; };
  for (int round = 0; round < kRounds; ++round) {
    // Each timed pass moves every control by a pixel and follows a full untimed pass that moved
    // them away, so both find the tree equally warm.
    const RECT client = {round % 2, 0, round % 2 + kColumns * kCellWidth, kRows * kRowHeight};
    const RECT other = {(round + 1) % 2, 0, (round + 1) % 2 + kColumns * kCellWidth, kRows * kRowHeight};
    FlatPlace(other, other_rects);
    tree.FlatSetPos(other_rects);
    // The window was resized: its root asks to be arranged.
    tree.root->Arrange();
    double start = Seconds();
    tree.LayoutPass(client, true);
    first.push_back(Seconds() - start);
    start = Seconds();
    tree.LayoutPass(client, true);  // nothing changed
    second.push_back(Seconds() - start);
    start = Seconds();
    tree.LayoutPass(client, false);  // nothing changed, looked for in every control
    second_walk.push_back(Seconds() - start);
    start = Seconds();
    FlatPlace(client, rects);
    flat.push_back(Seconds() - start);
    checksum += rects.back().right;
    tree.FlatSetPos(other_rects);
    start = Seconds();
    tree.FlatSetPos(rects);
    flat_set_pos.push_back(Seconds() - start);

    start = Seconds();
    for (POINT point : points) {
      ui::Control* hit = tree.root->FindControl(accept, &point, ui::kFindVisible | ui::kFindHitTest | ui::kFindTopFirst);
      checksum += hit != nullptr;
    }
    tree_hits.push_back(Seconds() - start);
    start = Seconds();
    for (POINT point : points) checksum += FlatHitTest(rects, point);
    flat_hits.push_back(Seconds() - start);
  }
  const double first_ms = Median(first) * 1e3;
  const double second_ms = Median(second) * 1e3;
  const double flat_ms = Median(flat) * 1e3;
  const double walk_ms = Median(second_walk) * 1e3;
  const double flat_set_pos_ms = Median(flat_set_pos) * 1e3;
  const double tree_hit_us = Median(tree_hits) * 1e6 / kHitTests;
  const double flat_hit_us = Median(flat_hits) * 1e6 / kHitTests;
  std::printf("controls: %d (rows of %d in %d boxes), rounds: %d (medians)\n", kRows * kColumns, kColumns, kRows,
              kRounds);
  std::printf("arrange of the root:      %.3f ms\n", first_ms);
  std::printf("second, nothing changed:  %.3f ms\n", second_ms);
  std::printf("second, tree searched:    %.3f ms\n", walk_ms);
  std::printf("flat loop, same rects:    %.3f ms\n", flat_ms);
  std::printf("flat loop of SetPos:      %.3f ms\n", flat_set_pos_ms);
  std::printf("hit test in the tree:     %.3f us\n", tree_hit_us);
  std::printf("hit test, flat loop:      %.3f us\n", flat_hit_us);
  std::printf("ratio arrange / flat loop:         %.2f (target <= 3)\n", first_ms / flat_ms);
  std::printf("ratio arrange / flat SetPos loop:  %.2f\n", first_ms / flat_set_pos_ms);
  std::printf("ratio second / first arrange:      %.3f (target <= 0.10)\n", second_ms / first_ms);
  std::printf("ratio searched second / first:     %.3f\n", walk_ms / first_ms);
  std::printf("ratio hit test tree / flat loop:   %.3f\n", tree_hit_us / flat_hit_us);
  std::printf("(checksum %lld)\n", checksum);
  return 0;
}
