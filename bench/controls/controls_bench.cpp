// Arranging 2,000 auto-sized labels in a vertical box against a plain loop that measures the same
// texts through the same render context, both in this run; then a second arrange with nothing
// changed, against the first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "../support/bench_window.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box_kinds.h"
#include "ui/render/render_context.h"

namespace {

constexpr int kLabels = 2000;
constexpr int kRounds = 7;
constexpr UINT kLabelStyle = DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS;
constexpr RECT kClient = {0, 0, 800, 600};

// Takes its argument by value, so the sort leaves the caller's samples in round order. The list
// must not be empty; with the 7 rounds here the result is element 3, the true middle.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each text carries its own number, so no two are equal, and takes one to five words, so widths
// vary. Label 8 gets 8 % 5 + 1 = 4 words starting at index 8 % 7 = 1: "Label 8 settings game
// update pause".
std::vector<std::wstring> MakeTexts() {
  std::vector<std::wstring> texts;
  const wchar_t* words[] = {L"download", L"settings", L"game", L"update", L"pause", L"resume", L"verify"};
  for (int i = 0; i < kLabels; ++i) {
    std::wstring text = L"Label " + std::to_wstring(i);
    for (int w = 0; w <= i % 5; ++w) text += L" " + std::wstring(words[(i + w) % 7]);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

int main() {
  // Declared outside the block below so that it outlives the window and everything drawn through
  // it.
  bench_support::RenderSession session;
  {
    bench_support::BenchWindow window(L"ControlsBench");
    if (!window.Open(kClient)) return 1;
    const std::vector<std::wstring> texts = MakeTexts();
    auto* root = new ui::VBox();
    std::vector<ui::Label*> labels;
    for (const std::wstring& text : texts) {
      auto* label = new ui::Label();
      label->SetText(text);
      root->Add(label);
      labels.push_back(label);
    }
    window.AttachRoot(root);
    ui::IRenderContext* render = window.GetRenderContext();

    std::vector<double> measure_times, first_times, second_times;
    long checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
      double start = bench_support::Seconds();
      for (const std::wstring& text : texts) {
        const RECT r = render->MeasureText(text, L"", kLabelStyle, 0);
        // Summing the widths, and printing the sum at the end, keeps the measured results in use.
        checksum += r.right - r.left;
      }
      measure_times.push_back(bench_support::Seconds() - start);

      // Every label asks to be measured again, as after a language change.
      for (ui::Label* label : labels) label->SetReEstimateSize(true);
      // The box is marked as well as its labels, since it is the box that SetPos is called on.
      root->SetReEstimateSize(true);
      RECT client = kClient;
      client.right -= round % 2;  // a new place, so the box lays its children out
      // The clock starts only after all the flags are set, so marking 2,000 labels is not counted
      // as arranging.
      start = bench_support::Seconds();
      root->SetPos(client);
      first_times.push_back(bench_support::Seconds() - start);

      // Same rectangle and no new flags: this times what a repeated SetPos costs when nothing has
      // changed.
      start = bench_support::Seconds();
      root->SetPos(client);
      second_times.push_back(bench_support::Seconds() - start);
      checksum += labels.back()->GetPos().bottom;
    }
    const double measure = Median(measure_times);
    const double first = Median(first_times);
    const double second = Median(second_times);
    std::printf("labels %d (checksum %ld)\n", kLabels, checksum);
    std::printf("measure_loop_ms %.3f\n", measure * 1000);
    std::printf("first_arrange_ms %.3f\n", first * 1000);
    std::printf("second_arrange_ms %.3f\n", second * 1000);
    // A ratio of the two medians, not a median of per-round ratios: 14 ms against 10 ms prints
    // 1.400.
    std::printf("first_arrange_vs_measure_loop %.3f (target <= 1.5)\n", first / measure);
    std::printf("second_vs_first_arrange %.3f (target <= 0.10)\n", second / first);
    DestroyWindow(window.GetHWND());
  }
  return 0;
}
