/*
 * Gives control tests fixed fonts and colours, a white surface to paint on, and ways to read back
 * what was painted or which events arrived. RegisterTestResources comes first, since controls look
 * fonts and colours up by name. A painting test then makes a surface, paints into it and sums the
 * result with InkIn, which reads pixels through PixelAt. RootRecorder is separate: its handler on
 * the root appends to a sequence that the recorder owns.
 */
#include "controls_test_kit.h"

#include <algorithm>

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_factory.h"

namespace controls_test {

const wchar_t kFont[] = L"controls_test";

void RegisterTestResources() {
  ui::DpiScaler::Instance().SetForTesting(100, false);
  ui::GlobalResources::AddFont(kFont, L"DejaVu Sans", 14, false, false, false, true);
  ui::GlobalResources::AddColor(L"red", kRed);
  ui::GlobalResources::AddColor(L"blue", kBlue);
  ui::GlobalResources::AddColor(L"green", kGreen);
  ui::GlobalResources::AddColor(L"grey", kGrey);
  ui::GlobalResources::AddColor(L"textdefaultcolor", 0xFF000000);
  ui::GlobalResources::AddColor(L"textdefaultdisablecolor", kGrey);
}

bool operator==(const Seen& a, const Seen& b) {
  return a.sender == b.sender && a.type == b.type && a.wparam == b.wparam && a.lparam == b.lparam;
}

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "(" << std::string(seen.sender.begin(), seen.sender.end()) << ", " << static_cast<int>(seen.type)
       << ", " << seen.wparam << ", " << seen.lparam << ")";
}

RootRecorder::RootRecorder(ui::Box* root) {
  // The handler holds a weak pointer because it may outlive the recorder; after that, lock() gives
  // null and the event is skipped.
  std::weak_ptr<Sequence> events = events_;
  root->AttachBubbledEvent(ui::EventType::All, [events](ui::EventArgs* event) {
    if (auto sequence = events.lock()) {
      sequence->push_back(Seen{event->sender->GetName(), event->type, event->wparam, event->lparam});
    }
    return true;
  });
}

Sequence RootRecorder::Of(std::initializer_list<ui::EventType> types) const {
  Sequence picked;
  for (const Seen& seen : *events_) {
    if (std::find(types.begin(), types.end(), seen.type) != types.end()) picked.push_back(seen);
  }
  return picked;
}

DWORD PixelAt(ui::IRenderContext& render, int x, int y) {
  // GDI may batch drawing calls, so they must be finished before the bits are read directly.
  GdiFlush();
  // Four bytes per pixel, blue first. On a surface 120 wide, pixel (3, 2) starts at byte (2 * 120
  // + 3) * 4 = 972. Nothing checks the range here; InkIn clips its rectangle first.
  const BYTE* p = render.GetBits() + (static_cast<size_t>(y) * render.GetWidth() + x) * 4;
  return (static_cast<DWORD>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

Ink InkIn(ui::IRenderContext& render, const RECT& rect) {
  Ink ink;
  for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, render.GetHeight()); ++y) {
    for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, render.GetWidth()); ++x) {
      const DWORD pixel = PixelAt(render, x, y);
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // White adds nothing, as its channels are equal. Red half blended into white, (255, 128,
      // 128), adds 127 to red.
      ink.red += std::max(0, r - g);
      ink.blue += std::max(0, b - g);
      ink.green += std::max(0, g - r);
      const int high = std::max({r, g, b});
      if (high - std::min({r, g, b}) < 24) ink.grey += 255 - high;
    }
  }
  return ink;
}

std::unique_ptr<ui::IRenderContext> MakeSurface(int width, int height) {
  std::unique_ptr<ui::IRenderContext> render(ui::GlobalResources::GetRenderFactory()->CreateRenderContext());
  render->Resize(width, height, true);
  render->Clear();
  render->DrawColor(RECT{0, 0, width, height}, 0xFFFFFFFF, 255);
  return render;
}

}  // namespace controls_test
