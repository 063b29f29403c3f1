#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ui/core/box/box.h"
#include "ui/render/render_context.h"

namespace controls_test {

// Test colours of the global colour table.
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kGrey = 0xFF808080;
// The default font: DejaVu Sans 14.
extern const wchar_t kFont[];

// 100 % DPI, the default font and the colours "red", "blue", "green", "grey" and the
// framework's default text colours ("textdefaultcolor" black, "textdefaultdisablecolor" grey).
void RegisterTestResources();

// One event as the root's bubbled handler saw it.
struct Seen {
  std::wstring sender;
  ui::EventType type;
  int64_t wparam = 0;
  int64_t lparam = 0;
};
bool operator==(const Seen& a, const Seen& b);
void PrintTo(const Seen& seen, std::ostream* out);
using Sequence = std::vector<Seen>;

// Records every event that reaches the root's bubbled handlers (its own and its descendants').
class RootRecorder {
 public:
  explicit RootRecorder(ui::Box* root);
  const Sequence& events() const { return *events_; }
  // Only the events of the given types, in order.
  Sequence Of(std::initializer_list<ui::EventType> types) const;
  void Clear() { events_->clear(); }

 private:
  std::shared_ptr<Sequence> events_ = std::make_shared<Sequence>();
};

// How much of each test colour a surface (white where nothing is drawn) shows inside a
// rectangle, summed over the pixels: red keeps its red channel while green drops, blue its blue,
// green its green while red drops; grey is any neutral darkening. A half-and-half blend of red
// and blue counts for both.
struct Ink {
  long red = 0;
  long green = 0;
  long blue = 0;
  long grey = 0;
};
Ink InkIn(ui::IRenderContext& render, const RECT& rect);
DWORD PixelAt(ui::IRenderContext& render, int x, int y);

// A surface of the given size, cleared to opaque white.
std::unique_ptr<ui::IRenderContext> MakeSurface(int width, int height);

}  // namespace controls_test
