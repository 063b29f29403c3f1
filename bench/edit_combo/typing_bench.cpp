// Typing 1,000 digits into a number field, each digit painted through UpdateLayeredWindow before
// the next, against a label of the same size growing by the same digits in the same window; and
// against a plain EDIT control in an ordinary window, for reference.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "bench_window.h"
#include "ui/controls/label/label.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/core/box/box_kinds.h"

namespace edit_combo_bench {

namespace {

constexpr int kDigits = 1000;
// Odd, so that Median picks the true middle: index 3 / 2 = 1 of the sorted three.
constexpr int kRounds = 3;
// 420 wide: the control's 400 plus the padding of 10 on either side.
constexpr RECT kPlace = {300, 300, 720, 380};

wchar_t Digit(int i) { return static_cast<wchar_t>(L'0' + i % 10); }

// A window whose root holds the control, 400 x 36 on white.
struct TypingWindow {
  // Returns once the first paint is done, so making the window stays out of the measured time. If
  // no paint comes, the wait gives up after 10 s and the run goes on.
  explicit TypingWindow(ui::Control* field) {
    auto* root = new ui::VBox();
    root->SetAttribute(L"bkcolor", L"white");
    root->SetAttribute(L"padding", L"10,10,10,10");
    field->SetFixedWidth(400, false, false);
    field->SetFixedHeight(36, false);
    root->Add(field);
    window.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, kPlace);
    window.InitWnd(window.GetHWND());
    window.AttachRoot(root);
    window.SetAlphaFixCorner(RECT{1, 1, 1, 1});
    window.ShowWindow(true, false);
    PostMessageW(window.GetHWND(), WM_PAINT, 0, 0);
    PumpUntil([this] { return window.paints > 0; });
  }
  ~TypingWindow() { DestroyWindow(window.GetHWND()); }
  // Waits until a paint after `before` has handed the surface over, then lets the queue drain.
  void WaitForPaint(int before) {
    PumpUntil([this, before] { return window.paints > before; });
    PumpPending();
  }
  BenchWindow window;
};

double TypeIntoRichEdit() {
  auto* field = new ui::RichEdit();
  for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
           {L"number", L"true"}, {L"multiline", L"false"}, {L"autohscroll", L"true"},
           {L"align", L"vcenter"}, {L"font", L"bench"}, {L"normaltextcolor", L"black"}}) {
    field->SetAttribute(name, value);
  }
  TypingWindow typing(field);
  // The digits are sent to the window, not to the field, so the field is given the focus first.
  field->SetFocus();
  const double start = bench_support::Seconds();
  for (int i = 0; i < kDigits; ++i) {
    // Read before the input: if the window paints while SendMessageW is still running, a count
    // read afterwards would already include that paint and the wait would run to its 10 s limit.
    const int before = typing.window.paints;
    SendMessageW(typing.window.GetHWND(), WM_CHAR, Digit(i), 0);
    typing.WaitForPaint(before);
  }
  const double seconds = bench_support::Seconds() - start;
  // Lost digits would make the time incomparable; they are reported after the clock has stopped,
  // and the time is still returned.
  if (field->GetText().size() != kDigits) std::printf("the field holds %zu digits\n", field->GetText().size());
  return seconds;
}

// The label gets the whole text each time, so over the run it is handed 1 + 2 + ... + 1000 =
// 500500 characters, against 1000 for the field.
double GrowLabel() {
  auto* label = new ui::Label();
  label->SetAttribute(L"font", L"bench");
  label->SetAttribute(L"align", L"vcenter");
  TypingWindow typing(label);
  std::wstring text;
  const double start = bench_support::Seconds();
  for (int i = 0; i < kDigits; ++i) {
    const int before = typing.window.paints;
    text += Digit(i);
    label->SetText(text);
    typing.WaitForPaint(before);
  }
  return bench_support::Seconds() - start;
}

double TypeIntoEditControl() {
  HWND parent = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, kPlace.left, kPlace.top,
                                kPlace.right - kPlace.left, kPlace.bottom - kPlace.top, nullptr, nullptr, nullptr,
                                nullptr);
  // The same size and inset as the field in TypingWindow. Without ES_AUTOHSCROLL the control would
  // refuse digits once its width is full.
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_AUTOHSCROLL, 10, 10, 400, 36,
                              parent, nullptr, nullptr, nullptr);
  const double start = bench_support::Seconds();
  for (int i = 0; i < kDigits; ++i) {
    SendMessageW(edit, WM_CHAR, Digit(i), 0);
    // Paints synchronously by sending WM_PAINT straight to the control, so no message loop is
    // needed here.
    UpdateWindow(edit);
  }
  const double seconds = bench_support::Seconds() - start;
  DestroyWindow(parent);
  return seconds;
}

}  // namespace

// The three run in turn within each round, so a slow stretch of the machine is less likely to fall
// on one of them alone. The targets are only printed: the result is 0 whatever the ratios.
int RunTypingBench() {
  std::vector<double> rich, label, plain;
  for (int round = 0; round < kRounds; ++round) {
    rich.push_back(TypeIntoRichEdit());
    label.push_back(GrowLabel());
    plain.push_back(TypeIntoEditControl());
  }
  const double rich_ms = Median(rich) * 1000;
  const double label_ms = Median(label) * 1000;
  const double plain_ms = Median(plain) * 1000;
  std::printf("typing_digits %d\n", kDigits);
  std::printf("rich_edit_ms %.1f\n", rich_ms);
  std::printf("growing_label_ms %.1f\n", label_ms);
  std::printf("edit_control_ms %.1f\n", plain_ms);
  std::printf("rich_edit_vs_label %.3f (target <= 1.5)\n", rich_ms / label_ms);
  std::printf("rich_edit_vs_edit_control %.3f (for reference)\n", rich_ms / plain_ms);
  return 0;
}

}  // namespace edit_combo_bench
