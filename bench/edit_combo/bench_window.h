#pragma once

// The window both benches of this program paint in: a framework window that counts its paints, so
// a bench can wait until an input has reached the screen (UpdateLayeredWindow) before the next.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/core/window/window.h"

namespace edit_combo_bench {

class BenchWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"EditComboBench"; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    const LRESULT result = ui::Window::HandleMessage(message, wparam, lparam);
    if (message == WM_PAINT) ++paints;
    return result;
  }
  int paints = 0;
};

// Handles messages until the condition holds (false after 10 s).
bool PumpUntil(const std::function<bool()>& condition);
// Handles what is queued now.
void PumpPending();
double Median(std::vector<double> values);

int RunTypingBench();
int RunComboBench();

}  // namespace edit_combo_bench
